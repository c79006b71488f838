// The files the program sets aside in its folder while it takes one out (renamed to a hidden name,
// so that a save landing meanwhile makes a new file): how each goes back under its name, the sweep
// that leaves none hidden, and those that wait before they are deleted because a writer the program
// cannot see may still hold them open.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "viewer/run_parsing.h"

namespace viewer {

// A file set aside, put back: under its own name, under a name of its own beside a new save that
// took its name (kept_as), or not at all (failure says why: it stays set aside).
struct PutBack {
    std::string path;     // its own path
    std::string aside;    // its set-aside path
    std::string kept_as;
    std::string failure;
};
PutBack put_back(const std::string& aside, const std::string& path);
// Every file set aside in the folder, but those whose set-aside paths are in `except`, put back.
std::vector<PutBack> put_back_set_aside(const std::string& folder, const std::set<std::string>& except);
// What the operator is told of a file that could not be put back.
std::string not_put_back_message(const PutBack& p);

// The files set aside that wait before they are deleted. Each goes once it has stayed as it was for
// the quiet time since it was set aside; one written to meanwhile goes back into its folder, where
// its writer's new bytes are a new save. They are listed on disk ("set_aside.lst", beside the kept
// list), so that those left waiting by a stop of the program wait again after its restart, as the
// plotted files they are, instead of going back under their names to be plotted again.
class SetAsideFiles {
public:
    void wait_before_delete(const std::string& aside, const std::string& path, const FileStamp& stamp, int64_t now_ms);
    // A file that went back into its folder, and why its delete failed (empty: it was written to).
    struct Settled {
        PutBack back;
        std::string not_deleted;
    };
    // Deletes the files that have stayed as they were for quiet_ms and puts back the others that
    // changed or could not be deleted; those put back.
    std::vector<Settled> settle(int64_t now_ms, int64_t quiet_ms);
    bool empty();
    // Their set-aside paths.
    std::set<std::string> asides();

private:
    // Those the list names, still set aside as they were, wait again from now.
    void recall();
    void keep() const;
    struct Waiting {
        std::string path;
        FileStamp stamp;
        int64_t since_ms = 0;
    };
    std::map<std::string, Waiting> waiting_;
    bool recalled_ = false;
};

// Those of this run of the program.
SetAsideFiles& set_aside_files();

}  // namespace viewer
