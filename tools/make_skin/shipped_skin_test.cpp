// The skin the program ships and the library's built-in fallback are the same look, so
// that a damaged skin file changes nothing the user sees.
#include <gtest/gtest.h>

#include <string_view>

#include "skin/skin_file.h"
#include "skin/skin_source.h"
#include "skin_source_text.h"

namespace skin {
namespace {

TEST(ShippedSkinTest, SourceParsesToTheBuiltInDefaultScheme) {
    const std::string_view source(reinterpret_cast<const char*>(kSkinSourceText), sizeof kSkinSourceText - 1);
    const auto scheme = ParseSkinSource(source);
    ASSERT_TRUE(scheme.ok()) << scheme.status().message();
    EXPECT_EQ(scheme.value(), DefaultScheme());
    EXPECT_EQ(EncodeSkinFile(scheme.value()).size(), kSkinFileSize);
}

}  // namespace
}  // namespace skin
