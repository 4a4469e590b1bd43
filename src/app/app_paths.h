// AppPaths: the fixed locations of every file the program reads or writes. All live in
// the run directory (the folder of the program file, fixed for the life of the process;
// the current directory plays no part) except the update manifest, which lives in the
// user's temporary folder. Paths are UTF-8 with Windows separators, so folders whose
// names lie outside the ANSI code page still work; the Win32 edge converts them.
#pragma once

#include <string>
#include <string_view>

namespace app {

class AppPaths {
public:
    // `run_directory` without a trailing separator (one is removed if given);
    // `temp_folder` gets one added when it lacks it.
    AppPaths(std::string run_directory, std::string temp_folder);

    // The folders of the running program, asked from the system.
    static AppPaths FromSystem();

    const std::string& runDirectory() const { return run_directory_; }
    const std::string& tempFolder() const { return temp_folder_; }

    std::string configFile() const { return inRunDirectory("config.ini"); }
    std::string databaseFile() const { return inRunDirectory("orbelsoft1.mdb"); }
    std::string backupFile() const { return inRunDirectory("orbelsoft1.mdb.bak"); }
    std::string helpFile() const { return inRunDirectory("help.mht"); }
    std::string skinFile() const { return inRunDirectory("skinh.she"); }
    std::string skinLibrary() const { return inRunDirectory("SkinH_EL.dll"); }
    std::string updateManifestFile() const { return temp_folder_ + "mbupdate.ini"; }

private:
    std::string inRunDirectory(std::string_view name) const;

    std::string run_directory_;
    std::string temp_folder_;
};

}  // namespace app
