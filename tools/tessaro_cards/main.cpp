// tessaro-cards: list, show, query, add, export and import the cards of a card
// database from the command line (see README.md or --help).
#include <iostream>

#include "cards_tool.h"
#include "utf8_arguments.h"

int main(int argc, char** argv) {
    cardtool::PrepareUtf8Output();
    const int code = cardtool::RunCardsTool(cardtool::Utf8Arguments(argc, argv), std::cout, std::cerr);
    std::cout.flush();
    return code;
}
