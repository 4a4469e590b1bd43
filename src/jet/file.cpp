#include "jet/file.h"

#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace jet {
namespace {

class DiskFile final : public File {
public:
    DiskFile(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
    ~DiskFile() override { std::fclose(file_); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    base::Status read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        BASE_RETURN_IF_ERROR(seek(offset));
        if (std::fread(out.data(), 1, out.size(), file_) != out.size()) {
            return base::Status::IoError("short read at " + std::to_string(offset) + " in " + path_);
        }
        return base::Status::Ok();
    }
    base::Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        BASE_RETURN_IF_ERROR(seek(offset));
        if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) {
            return base::Status::IoError("write failed at " + std::to_string(offset) + " in " + path_);
        }
        return base::Status::Ok();
    }
    base::Result<std::uint64_t> size() override {
#if defined(_WIN32)
        if (_fseeki64(file_, 0, SEEK_END) != 0) return base::Status::IoError("cannot size " + path_);
        const long long end = _ftelli64(file_);
#else
        if (fseeko(file_, 0, SEEK_END) != 0) return base::Status::IoError("cannot size " + path_);
        const off_t end = ftello(file_);
#endif
        if (end < 0) return base::Status::IoError("cannot size " + path_);
        return static_cast<std::uint64_t>(end);
    }
    base::Status flush() override {
        if (std::fflush(file_) != 0) return base::Status::IoError("flush failed: " + path_);
#if !defined(_WIN32)
        if (fsync(fileno(file_)) != 0) return base::Status::IoError("sync failed: " + path_);
#endif
        return base::Status::Ok();
    }
    base::Status truncate(std::uint64_t size) override {
        if (std::fflush(file_) != 0) return base::Status::IoError("flush failed: " + path_);
#if defined(_WIN32)
        const bool ok = _chsize_s(_fileno(file_), static_cast<long long>(size)) == 0;
#else
        const bool ok = ftruncate(fileno(file_), static_cast<off_t>(size)) == 0;
#endif
        return ok ? base::Status::Ok() : base::Status::IoError("truncate failed: " + path_);
    }

private:
    base::Status seek(std::uint64_t offset) {
#if defined(_WIN32)
        const bool ok = _fseeki64(file_, static_cast<long long>(offset), SEEK_SET) == 0;
#else
        const bool ok = fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
        return ok ? base::Status::Ok() : base::Status::IoError("seek failed in " + path_);
    }

    std::FILE* file_;
    std::string path_;
};

}  // namespace

base::Result<std::unique_ptr<File>> OpenDiskFile(const std::string& path, OpenMode mode) {
    const char* how = mode == OpenMode::ReadOnly ? "rb" : mode == OpenMode::ReadWrite ? "r+b" : "w+b";
    std::FILE* f = std::fopen(path.c_str(), how);
    if (f == nullptr) return base::Status::IoError("cannot open " + path + ": " + std::strerror(errno));
    return std::unique_ptr<File>(std::make_unique<DiskFile>(f, path));
}

base::Status MemFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        return base::Status::IoError("read past end of memory file");
    }
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return base::Status::Ok();
}

base::Status MemFile::write(std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (offset + data.size() > bytes_.size()) bytes_.resize(offset + data.size());
    std::memcpy(bytes_.data() + offset, data.data(), data.size());
    return base::Status::Ok();
}

base::Status MemFile::truncate(std::uint64_t size) {
    bytes_.resize(size);
    return base::Status::Ok();
}

}  // namespace jet
