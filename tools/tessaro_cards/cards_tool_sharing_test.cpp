// The card database shared with the program: each reads what the other stored, and
// beside the running program the tool reads while its writing commands are turned away.
#include <gtest/gtest.h>

#include <fstream>

#include "build_settings.h"
#include "cards_tool_fixture.h"
#include "lookup/card_grid.h"
#include "store/card_store.h"

namespace cardtool {
namespace {

TEST_F(CardsToolTest, TheProgramAndTheToolReadEachOthersCards) {
    addSample("tool", "down");
    store::CardStore program;
    ASSERT_TRUE(program.open(path("cards.mdb"), build_settings::kDatabasePassword).ok());
    // What the query panel does on selection and query.
    const auto found = program.findCardsByAccount("TOOL").value();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].serial, "1234-5678");
    EXPECT_EQ(found[0].type, "网游");
    EXPECT_EQ(found[0].orientation, "纵向字母");
    EXPECT_EQ(found[0].letters, "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z");
    const auto grid = lookup::CardGrid::parse(found[0].content, found[0].letters,
                                              found[0].orientation);
    EXPECT_EQ(grid.answerQuery("B5", "D6", "A1").resultText, "45\r\n\r\n32\r\n\r\n13\r\n\r\n");

    // What the card editor stores.
    ASSERT_TRUE(program.insertCard({std::nullopt, "网游", "程序", "77-88", "横向字母", "1-2\r\n3-4", "A,B"}).ok());
    program.close();
    const ToolRun show = tool({"show", U8(u8"程序")});
    EXPECT_EQ(show.code, kExitOk);
    EXPECT_EQ(show.out, U8(u8"ID: 2\ntype: 网游\naccount: 程序\nserial: 77-88\norientation: 横向字母 (across)\n"
                           u8"letters: A,B\ngrid:\n1-2\n3-4\n"));
    EXPECT_EQ(tool({"query", U8(u8"程序"), "B2", "A1", "A2"}).out, "4\n1\n3\n");
}

TEST_F(CardsToolTest, BesideTheProgramReadersReadAndWritersAreTurnedAway) {
    addSample("first", "across");
    {
        std::ofstream csv(folder_ / "more.csv", std::ios::binary);
        csv << "kind,type,account,serial,orientation,letters,grid\r\ncard,t,second,1,across,A,1\r\n";
    }
    store::CardStore program;
    ASSERT_TRUE(program.open(path("cards.mdb"), build_settings::kDatabasePassword).ok());
    ASSERT_TRUE(program.insertCard({std::nullopt, "t", "open", "5", "横向字母", "1-2", "A,B"})
                    .ok());
    const std::vector<std::string> before = contentOf();

    // What the program committed last is what they read.
    EXPECT_EQ(tool({"list"}).out, U8(u8"1\t网游\tfirst\n2\tt\topen\n"));
    EXPECT_EQ(tool({"query", "first", "A1", "B2", "C3"}).out, "13\n15\n55\n");
    EXPECT_EQ(tool({"show", "open"}).code, kExitOk);
    EXPECT_EQ(tool({"export", path("out.csv")}).code, kExitOk);
    EXPECT_NE(ReadBytes(folder_ / "out.csv").find("card,t,open,5,"), std::string::npos);

    for (const auto& args : std::vector<std::vector<std::string>>{
             {"add", "--type", "t", "--account", "new", "--serial", "1", "--grid", "1"}, {"import", path("more.csv")}}) {
        const ToolRun run = tool(args);
        EXPECT_EQ(run.code, kExitProblem) << args[0];
        EXPECT_TRUE(run.err.starts_with("tessaro-cards: the card database is in use by another program: ")) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(contentOf(), before);
    // The program writes on as before.
    EXPECT_TRUE(program.deleteCard(2).ok());
    program.close();
    EXPECT_EQ(tool({"import", path("more.csv")}).code, kExitOk);
}
}  // namespace
}  // namespace cardtool
