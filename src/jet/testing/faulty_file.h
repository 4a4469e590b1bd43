// A memory file that fails on purpose: the Nth write, every write from the Nth on, or
// every flush.
#pragma once

#include "jet/storage/file.h"

namespace jet::testing {

class FaultyFile final : public File {
public:
    explicit FaultyFile(Bytes contents) : inner_(std::move(contents)) {}

    int fail_write_number = -1;  // 0-based count of writes; -1 never
    int fail_writes_from = -1;   // likewise, and every later write too
    bool fail_flush = false;
    int writes = 0;

    const Bytes& contents() const { return inner_.contents(); }

    base::Status read(std::uint64_t offset, std::span<std::uint8_t> out) override { return inner_.read(offset, out); }
    base::Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        const int number = writes++;
        if (number == fail_write_number || (fail_writes_from >= 0 && number >= fail_writes_from)) {
            return base::Status::IoError("injected write failure");
        }
        return inner_.write(offset, data);
    }
    base::Result<std::uint64_t> size() override { return inner_.size(); }
    base::Status flush() override {
        return fail_flush ? base::Status::IoError("injected flush failure") : base::Status::Ok();
    }
    base::Status truncate(std::uint64_t size) override { return inner_.truncate(size); }

private:
    MemFile inner_;
};

}  // namespace jet::testing
