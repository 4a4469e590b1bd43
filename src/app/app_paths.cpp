/*
 * Brings both folders to one form at construction, so paths are made by plain joining: the run
 * directory ends without a separator, the temporary folder with one.
 */
#include "app/app_paths.h"

namespace app {
namespace {

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

}  // namespace

AppPaths::AppPaths(std::string run_directory, std::string temp_folder)
    : run_directory_(std::move(run_directory)), temp_folder_(std::move(temp_folder)) {
    while (EndsWithSeparator(run_directory_)) run_directory_.pop_back();
    if (!EndsWithSeparator(temp_folder_)) temp_folder_ += '\\';
}

std::string AppPaths::inRunDirectory(std::string_view name) const {
    std::string path = run_directory_;
    path += '\\';
    path += name;
    return path;
}

}  // namespace app
