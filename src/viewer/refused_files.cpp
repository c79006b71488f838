#include "viewer/refused_files.h"

#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace files = platform::files;

namespace viewer {

namespace {
std::string refused_list_path() { return files::join(files::folder_of(cfg().user_files_folder), "refused_files.lst"); }
// Far more than the files a folder the watch can list ever holds.
constexpr int64_t kMostRefusedListBytes = int64_t{1} << 24;
}  // namespace

const StampedFiles& RefusedFiles::recall() {
    named_.clear();
    try {
        if (files::file_length(refused_list_path()) <= kMostRefusedListBytes)
            named_ = read_stamped_list(refused_list_path(), listed_path);
    } catch (const platform::RuntimeError&) {
        // None written yet.
    }
    written_ = named_;
    return named_;
}

void RefusedFiles::named(const std::string& key, const FileStamp& stamp) { named_[key] = stamp; }

void RefusedFiles::keep_only(const std::map<std::string, FileStamp>& left_alone) {
    std::erase_if(named_, [&](const auto& file) {
        const auto it = left_alone.find(file.first);
        return it == left_alone.end() || !(it->second == file.second);
    });
    if (named_ == written_) return;
    // A change the list lost to a power cut only names a file once more.
    write_stamped_list(refused_list_path(), named_, listed_path, false);
    written_ = named_;
}

RefusedFiles& refused_files() { return platform::instance<RefusedFiles>(); }

}  // namespace viewer
