// Files salvage writes from damaged card files, read by the independent readers: every
// kind of damage, the same rows as our engine reads, and the structural check passes.
#include <gtest/gtest.h>

#include "cards/card_schema.h"
#include "cards/testing/card_file.h"
#include "interop_fixture.h"
#include "jet/testing/damage.h"
#include "jet/tools/salvage.h"

namespace interop {
namespace {

TEST_F(Interop, SalvagedFilesReadAsOursReadThem) {
    auto healthy = cards::testing::MakeCardFile(800, u"pw");
    ASSERT_TRUE(healthy.ok()) << healthy.status().message();
    jet::SalvageOptions options;
    options.known_tables = cards::CardSchema();
    options.only_known_tables = true;
    options.password = u"pw";
    options.target_password = u"pw";
    for (const jet::testing::DamageKind kind : jet::testing::kAllDamageKinds) {
        const std::string name(jet::testing::DamageKindName(kind));
        SCOPED_TRACE(name);
        auto damage = jet::testing::DamageFile(healthy.value(), u"pw", "mb_data", kind, 5);
        ASSERT_TRUE(damage.ok()) << damage.status().message();
        auto salvaged = jet::Salvage(damage->bytes, options);
        ASSERT_TRUE(salvaged.ok()) << salvaged.status().message();
        const std::string path = Save(salvaged->file, name + ".mdb");
        auto db = jet::Database::Open(std::make_unique<jet::MemFile>(salvaged->file), u"pw");
        ASSERT_TRUE(db.ok()) << db.status().message();
        ExpectSameAsMdbtools(*db.value(), path);
    }
}

}  // namespace
}  // namespace interop
