// tessaro_make_template OUTPUT PASSWORD: writes the empty card database that the
// program embeds. The build passes the database password from its build settings.
#include <cstdio>
#include <string>

#include "cards/card_schema.h"
#include "jet/storage/file.h"
#include "jet/tools/template_builder.h"

int main(int argc, char** argv) {
    // Exit code 2 stands for wrong arguments, 1 for a template that could not be built or written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: tessaro_make_template OUTPUT PASSWORD\n");
        return 2;
    }
    std::u16string password;
    for (const char* p = argv[2]; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // ASCII bytes equal their UTF-16 code units, so each can be widened alone; a higher byte
        // would depend on the code page.
        if (byte >= 0x80) {
            std::fprintf(stderr, "tessaro_make_template: the password must be ASCII\n");
            return 2;
        }
        password.push_back(byte);
    }
    // The template is built in memory before the output is opened, so a failed build does not
    // truncate an existing file.
    auto bytes = jet::BuildTemplate(password, cards::CardSchema());
    if (!bytes.ok()) {
        std::fprintf(stderr, "tessaro_make_template: %s\n", bytes.status().message().c_str());
        return 1;
    }
    auto file = jet::OpenDiskFile(argv[1], jet::OpenMode::CreateOrTruncate);
    if (!file.ok()) {
        std::fprintf(stderr, "tessaro_make_template: %s\n", file.status().message().c_str());
        return 1;
    }
    base::Status written = file.value()->write(0, bytes.value());
    // Flushed only after a successful write; `written` keeps whichever error came first.
    if (written.ok()) written = file.value()->flush();
    if (!written.ok()) {
        std::fprintf(stderr, "tessaro_make_template: %s\n", written.message().c_str());
        return 1;
    }
    return 0;
}
