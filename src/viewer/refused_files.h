// The files of the watched folder that the program has named as files it will not plot (empty ones,
// links, pipes, files it cannot read or that hold nothing to plot): named once, they are left alone
// until they change, also after a restart. They are listed on disk with their size and time
// ("refused_files.lst", beside the kept list; written by a temporary file and a rename, read back
// within a size bound, a line that does not read passed over).
#pragma once
#include <map>
#include <string>

#include "viewer/last_plotted.h"

namespace viewer {

class RefusedFiles {
public:
    // Those the list names that are still as they were named, by watch key: none when the list
    // cannot be read, or is larger than any list the program writes.
    const StampedFiles& recall();
    // A file named now, as it was then.
    void named(const std::string& key, const FileStamp& stamp);
    // Those the watch no longer leaves alone as they were named (gone, changed, queued since) are
    // forgotten; the list is written when it has changed.
    void keep_only(const std::map<std::string, FileStamp>& left_alone);

private:
    StampedFiles named_;
    StampedFiles written_;
};

// Those of this run of the program.
RefusedFiles& refused_files();

}  // namespace viewer
