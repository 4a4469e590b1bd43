/*
 * Runs UpdateChecker against one in-memory object that plays both the download source and the
 * manifest file, then checks the outcome and the order of the calls. The bytes written are not
 * parsed: readValue answers from a separate map, which offer() fills. Each check() builds a new
 * checker on the fixture's platform, so the log grows from one check to the next until a test
 * clears it.
 */
#include "net/update_checker.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace net {
namespace {

using Kind = UpdateOutcome::Kind;

// Plays every platform part and writes down what was asked of it, in order.
class RecordingPlatform final : public UpdateSource, public ManifestFile {
public:
    // Not empty by default, because empty data would end the check as Unreachable.
    std::string manifest_data = "[update]";
    bool writable = true;
    std::map<std::string, std::string> values;  // key of section "update" -> value
    std::string notes;
    std::vector<std::string> log;

    std::string downloadManifest(const std::string& url) override {
        log.push_back("download " + url);
        return manifest_data;
    }
    std::string fetchReleaseNotes(const std::string& url) override {
        log.push_back("notes " + url);
        return notes;
    }
    bool write(const std::string& bytes) override {
        log.push_back("write " + bytes);
        return writable;
    }
    std::string readValue(std::string_view section, std::string_view key) override {
        // The lookup below uses the key alone, so a wrong section shows up in the log and nowhere
        // else.
        log.push_back("read " + std::string(section) + "/" + std::string(key));
        // find leaves the map unchanged for a missing key, where operator[] would add an empty
        // entry.
        const auto found = values.find(std::string(key));
        return found == values.end() ? std::string() : found->second;
    }
};

class UpdateCheckerTest : public ::testing::Test {
protected:
    // The same object is passed for both interfaces, which puts all calls into one log. The port
    // in the host shows that it is carried into the address.
    UpdateOutcome check() { return UpdateChecker("update.host.example:8080", "2.3", platform, platform).check(); }

    // Replaces the whole map, so nothing set in an earlier round is left over.
    void offer(const std::string& version) {
        platform.values = {{"ver", version}, {"url", "http://dl.example/new.exe"}, {"text", "http://dl.example/n.txt"}};
    }

    // The checker keeps references to this object, which outlives every checker made in a test.
    RecordingPlatform platform;
};

// The calls that follow a successful write, in order: the three values first, then the notes from
// the address just read under "text".
const std::vector<std::string> kReadsAndNotes = {
    "read update/ver", "read update/url", "read update/text", "notes http://dl.example/n.txt"};

std::vector<std::string> Joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(UpdateCheckerTest, WithoutAServerNothingIsFetched) {
    EXPECT_EQ(UpdateChecker("", "2.3", platform, platform).check().kind, Kind::NothingNew);
    // An empty log proves that the check ended before its first call, not merely that it found
    // nothing.
    EXPECT_TRUE(platform.log.empty());
}

TEST_F(UpdateCheckerTest, NoDataOrAnUnwritableFileMakesTheServerUnreachable) {
    platform.manifest_data = "";
    EXPECT_EQ(check().kind, Kind::Unreachable);
    // The download is the only call: without data the local file is neither replaced nor read.
    EXPECT_EQ(platform.log, (std::vector<std::string>{"download http://update.host.example:8080/update/accounts/mbupdate.txt"}));

    platform.log.clear();
    platform.manifest_data = "[update]\r\nver=9\r\n";
    platform.writable = false;
    EXPECT_EQ(check().kind, Kind::Unreachable);
    // The two entries are the download and the write; after a failed write no value is read.
    EXPECT_EQ(platform.log.size(), 2u);
}

TEST_F(UpdateCheckerTest, NoOfferUnlessTheManifestsVersionIsHigherAsASingleNumber) {
    // None of these is above 2.3: "2.30" is equal, "2.10" reads as 2.1, the empty text and "abc"
    // read as 0, and "-5" is negative.
    for (const char* version : {"2.3", "2.30", "2.10", "", "abc", "-5"}) {
        platform.log.clear();
        offer(version);
        EXPECT_EQ(check().kind, Kind::NothingNew) << version;
        // The notes are fetched before the comparison, whatever it decides.
        EXPECT_EQ(platform.log, Joined({"download http://update.host.example:8080/update/accounts/mbupdate.txt",
                                        "write [update]"},
                                       kReadsAndNotes))
            << version;
    }
}

TEST_F(UpdateCheckerTest, ANewerVersionIsOfferedAsWrittenWithItsNotes) {
    // "2.40 beta" counts as 2.4 but must come back with its full text; "10" is higher as a number
    // although it sorts before "2.3" as text.
    for (const char* version : {"2.4", "2.40 beta", "10"}) {
        offer(version);
        platform.notes = "1. faster\r\n2. \xD6\xD0";
        const UpdateOutcome outcome = check();
        EXPECT_EQ(outcome.kind, Kind::Offer) << version;
        EXPECT_EQ(outcome.version, version);
        EXPECT_EQ(outcome.download, "http://dl.example/new.exe");
        EXPECT_EQ(outcome.notes, platform.notes);
    }
}

TEST_F(UpdateCheckerTest, OnlyAWebDownloadAddressIsOffered) {
    // The letter case of the scheme does not matter, but its characters do: "http:/" lacks a
    // slash, and a leading blank shifts the whole prefix.
    const struct {
        const char* address;
        bool offered;
    } cases[] = {{"HTTPS://dl.example/new.exe", true}, {"Http://dl.example/", true},
                 {"file:///C:/windows/system32/calc.exe", false}, {"C:\\windows\\system32\\calc.exe", false},
                 {"calc.exe", false}, {"", false}, {"http:/dl.example", false}, {" http://dl.example", false}};
    for (const auto& c : cases) {
        // The version is always newer here, so the address alone decides. It is set after offer(),
        // which would overwrite it.
        offer("2.4");
        platform.values["url"] = c.address;
        const UpdateOutcome outcome = check();
        EXPECT_EQ(outcome.kind, c.offered ? Kind::Offer : Kind::NothingNew) << c.address;
        // Only an offer carries an address; the other outcome leaves the field empty.
        if (c.offered) {
            EXPECT_EQ(outcome.download, c.address);
        }
    }
}

}  // namespace
}  // namespace net
