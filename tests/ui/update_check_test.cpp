// The update check at start-up, driven from outside against a local update server: what
// the user is offered, and what follows each answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_recorder.h"
#include "build_settings.h"
#include "http_test_server.h"
#include "program_session.h"

namespace uitest {
namespace {

using testhttp::CannedResponse;
using testhttp::HttpTestServer;
using testhttp::UpdateManifest;

const std::wstring kQuestionTitle = Wide("更新提示");
const std::wstring kFailure = Wide("连接服务器超时！");
const std::wstring kFailureTitle = Wide("自动更新检测失败");

std::wstring Question(const std::string& version, const std::string& notes) {
    return Wide("发现新版本[" + version + "]，是否立即更新？\r\n\r\n新版内容如下：\r\n" + notes);
}

// Asked of the icon control itself: the driver's colour test can pick up the caption
// of a box this small.
bool ShowsAnIcon(HWND box) {
    for (int id : {0x14, 0x440})  // Windows, Wine
        if (HWND icon = ::GetDlgItem(box, id); icon && ::IsWindowVisible(icon) && ::SendMessageW(icon, STM_GETICON, 0, 0))
            return true;
    return false;
}

// The request line of each request the server received.
std::vector<std::string> RequestLines(const HttpTestServer& server) {
    std::vector<std::string> lines;
    for (const std::string& request : server.requests()) lines.push_back(request.substr(0, request.find("\r\n")));
    return lines;
}

std::string ReadTempFile(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    HANDLE file = ::CreateFileW((std::wstring(temp) + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes(::GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listening()); }

    void announce(const std::string& manifest) {
        server.serve(testhttp::kUpdateManifestPath, manifest);
    }
    // A newer version with its download and notes on the test server.
    void announceNewer(const std::string& version, const std::string& notes_address) {
        announce(UpdateManifest(version, server.address("/download/setup.exe"), notes_address));
    }
    // Start-up went on to the end: the main window shows, and no box came before it.
    void expectNormalStart(const Program& program) {
        ASSERT_TRUE(program.waitForMainWindow());
        EXPECT_FALSE(program.waitForMessageBox(1s));
        EXPECT_TRUE(run.exists(L"orbelsoft1.mdb"));
    }

    RunDirectory run{TestName()};
    HttpTestServer server;
    const std::string notes_path = "/notes.txt";
};

// The default build names no update server: start-up neither asks nor reports anything.
TEST_F(UpdateCheck, WithoutAnUpdateServerNothingIsAskedAndStartUpGoesOn) {
    if (*build_settings::kUpdateServerHost) GTEST_SKIP() << "this build names an update server";
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    ::DeleteFileW((std::wstring(temp) + L"mbupdate.ini").c_str());
    Program program(run, "");
    expectNormalStart(program);
    EXPECT_EQ(::GetFileAttributesW((std::wstring(temp) + L"mbupdate.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UpdateCheck, TheSameOrAnOlderVersionOrNoManifestOffersNothing) {
    const char* manifests[] = {"2.3", "2.30", "2.10", ""};
    for (const char* version : manifests) {
        RunDirectory folder(TestName() + Wide(version));
        HttpTestServer quiet;
        const std::string manifest = *version ? UpdateManifest(version, quiet.address("/d"), quiet.address("/n"))
                                              : "<html>not a manifest</html>";
        quiet.serve(testhttp::kUpdateManifestPath, manifest);
        quiet.serve("/n", "notes");
        Program program(folder, quiet.hostAndPort());
        ASSERT_TRUE(program.waitForMainWindow()) << version;
        EXPECT_FALSE(program.waitForMessageBox(1s)) << version;
        EXPECT_TRUE(folder.exists(L"orbelsoft1.mdb"));
        // The notes are fetched whatever the comparison decides.
        std::vector<std::string> expected = {"GET /update/accounts/mbupdate.txt HTTP/1.0"};
        if (*version) expected.push_back("GET /n HTTP/1.1");
        EXPECT_EQ(RequestLines(quiet), expected) << version;
        // The manifest stays in the temporary folder.
        EXPECT_EQ(ReadTempFile(L"mbupdate.ini"), manifest) << version;
    }
}

TEST_F(UpdateCheck, ANewerVersionIsOfferedWithItsNotesAndNoGoesOnWithStartUp) {
    const std::string notes = "1. 更快\r\n2. 更稳";
    server.serve(notes_path, notes);
    announceNewer("2.4", server.address(notes_path));
    Program program(run, server.hostAndPort());
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, kQuestionTitle);
    EXPECT_EQ(box->text, Question("2.4", notes));
    EXPECT_EQ(box->icon, MessageBoxInfo::Icon::Question);
    EXPECT_TRUE(ShowsAnIcon(box->window));
    EXPECT_EQ(box->buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_FALSE(run.exists(L"orbelsoft1.mdb"));  // asked before the database is touched
    AnswerMessageBox(*box, IDNO);
    expectNormalStart(program);
}

TEST_F(UpdateCheck, YesOpensTheDownloadInTheBrowserAndEndsBeforeTheDatabase) {
    BrowserRecorder browser(run);
    if (!browser.available()) GTEST_SKIP() << "not under Wine: the browser cannot be replaced";
    server.serve(notes_path, "notes");
    announceNewer("2.4", server.address(notes_path));
    Program program(run, server.hostAndPort());
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, Question("2.4", "notes"));
    AnswerMessageBox(*box, IDYES);
    EXPECT_EQ(program.waitForExit(), 0u);
    EXPECT_FALSE(run.exists(L"orbelsoft1.mdb"));
    EXPECT_EQ(browser.waitForCall(), server.address("/download/setup.exe"));
}

TEST_F(UpdateCheck, NotesThatCannotBeFetchedLeaveTheQuestionEndingAfterItsHeading) {
    announceNewer("10", "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/notes.txt");
    Program program(run, server.hostAndPort());
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, Question("10", ""));
    AnswerMessageBox(*box, IDNO);
    expectNormalStart(program);
}

TEST_F(UpdateCheck, AServerThatIsDownIsReportedAndStartUpGoesOn) {
    Program program(run, "127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()));
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, kFailure);
    EXPECT_EQ(box->title, kFailureTitle);
    EXPECT_FALSE(ShowsAnIcon(box->window));
    EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
    AnswerMessageBox(*box, IDOK);
    expectNormalStart(program);
}

}  // namespace
}  // namespace uitest
