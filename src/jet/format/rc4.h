// RC4 key stream: Jet masks part of page 0 with it and encrypts pages of databases
// saved with "encrypt". Used for masking only, never as protection.
#pragma once

#include <cstdint>
#include <span>

namespace jet {

// XORs `data` with the RC4 key stream of `key`.
void Rc4Apply(std::span<const std::uint8_t> key, std::span<std::uint8_t> data);

}  // namespace jet
