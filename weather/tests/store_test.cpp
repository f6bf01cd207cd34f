/*
 * Checks how the global weather data reads, writes and deletes its files, and when the debug log
 * writes. The tests place files in the test folder or fill the lists in memory, call one load,
 * save, remove or request function, and then look at both the lists and the disk. A bad station
 * list empties the list in memory, while a bad search file leaves the earlier results alone. Ids
 * are compared without regard to case, and one that would lead out of the folder gets no path.
 */
#include "WeatherTestSupport.h"

#include "platform/testkit/HostFiles.h"

namespace {

using StoreTest = WeatherTest;

// Fills the list in memory only and hands the station over to it; nothing reaches the disk before
// SaveStations.
void AddStation(const char16_t* id, const char16_t* name)
{
    auto s = std::make_unique<CStation>();
    s->m_strId = id;
    s->m_strName = name;
    g_weatherData.m_stations.Add(std::move(s));
}

TEST_F(StoreTest, StationListWrittenAndReadBackByAnotherParser)
{
    EXPECT_EQ(g_weatherData.m_szFolder.str(), u"\\Program Files\\Tests");
    EXPECT_EQ(g_weatherData.m_szSearchFile.str(), u"\\Program Files\\Tests\\search_stations.dat");
    EXPECT_TRUE(Exists(m_folder + u"\\forecasts"));
    AddStation(u"NBRT0001", u"Lumenport");
    // Holds letters outside ASCII as well as markup characters and quotes, so both the encoding
    // and the escaping must survive the round trip.
    AddStation(u"NBRT0003", u"Saint-\u00c9loi <des> & \"Pr\u00e9s\"");
    AddStation(u"USNY0996", u"");
    g_weatherData.SaveStations();
    CString file = m_folder + u"\\stations.dat";
    std::string bytes = GetFile(file);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(bytes.rfind("<stations>", 0), 0u) << "no declaration before the root";
    // Starts at -1, so the 0 expected below must have been set by the call.
    int code = -1;
    EXPECT_EQ(XPath(file, "count(/stations/station)", &code), "3");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(XPath(file, "string(/stations/station[2]/@id)"), "NBRT0003");
    // The same name as UTF-8: U+00C9 becomes the bytes C3 89 and U+00E9 becomes C3 A9.
    EXPECT_EQ(XPath(file, "string(/stations/station[2])"), "Saint-\xC3\x89loi <des> & \"Pr\xC3\xA9s\"");
    EXPECT_EQ(XPath(file, "string(/stations/station[3]/@id)"), "USNY0996");
    EXPECT_EQ(XPath(file, "string-length(/stations/station[3])"), "0");

    // Loading replaces the list and does not append to it: the count stays at 3 although the three
    // stations were still in memory.
    g_weatherData.LoadStations();
    ASSERT_EQ(g_weatherData.m_stations.GetCount(), 3);
    EXPECT_EQ(g_weatherData.m_stations.GetAt(1)->m_strName.str(), u"Saint-\u00c9loi <des> & \"Pr\u00e9s\"");
    EXPECT_TRUE(g_weatherData.m_stations.GetAt(2)->m_strName.IsEmpty());
    EXPECT_NE(g_weatherData.FindStation(u"USNY0996"), nullptr);
    // One station whatever the letters' case: the device's file names do not tell them apart.
    EXPECT_EQ(g_weatherData.FindStation(u"usny0996"), g_weatherData.FindStation(u"USNY0996"));
    EXPECT_EQ(g_weatherData.FindStation(u"USNY0997"), nullptr);
}

TEST_F(StoreTest, IdsThatDifferOnlyInCaseAreOneStation)
{
    // Four entries make two stations. The first spelling met wins, so the names kept are "first"
    // and "b", while "second" and "c" are dropped.
    PutFile(m_folder + u"\\stations.dat",
        "<stations><station id=\"nbrt0001\">first</station><station id=\"NBRT0002\">b</station>"
        "<station id=\"NBRT0001\">second</station><station id=\"Nbrt0002\">c</station></stations>");
    g_weatherData.LoadStations();
    ASSERT_EQ(g_weatherData.m_stations.GetCount(), 2);
    EXPECT_EQ(g_weatherData.m_stations.GetAt(0)->m_strName.str(), u"first");
    EXPECT_EQ(g_weatherData.m_stations.GetAt(1)->m_strName.str(), u"b");
    // Their one pair of files goes with the one station.
    PutFile(g_weatherData.DailyFile(u"NBRT0001"), "d");
    EXPECT_TRUE(g_weatherData.HasDailyFile(u"nbrt0001"));
    // Removes the entry listed as nbrt0001, and the file stored under the upper-case id has to go
    // with it.
    g_weatherData.RemoveStation(0);
    EXPECT_FALSE(g_weatherData.HasDailyFile(u"NBRT0001"));
    EXPECT_EQ(g_weatherData.FindStation(u"NBRT0001"), nullptr);
}

TEST_F(StoreTest, AForeignRootMissingAttributesAndUnsafeIds)
{
    PutFile(m_folder + u"\\stations.dat", DataFile("stations_foreign_root.dat"));
    // The name of the root element does not matter for stations, and a missing name does not drop
    // one: NBRT0003 is kept with an empty name.
    g_weatherData.LoadStations();
    // Without an id, or with one that would leave the folder, a station is left out.
    const char16_t* expected[][2] = { { u"NBRT0001", u"Lumenport" }, { u"NBRT0003", u"" }, { u"QXLM2207", u"Lumen Flats" } };
    ASSERT_EQ(g_weatherData.m_stations.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_weatherData.m_stations.GetAt(i)->m_strId.str(), expected[i][0]);
        EXPECT_EQ(g_weatherData.m_stations.GetAt(i)->m_strName.str(), expected[i][1]);
    }
}

TEST_F(StoreTest, BrokenOrMissingStationListGivesAnEmptyList)
{
    // Gives the first load something to clear, so an empty file is seen to empty the list and not
    // just to leave it empty.
    AddStation(u"NBRT0001", u"x");
    for (const char* bytes : { "", "<stations><station id=\"A\">", "not xml", "<a/><b/>", "<!DOCTYPE x><x/>" }) {
        PutFile(m_folder + u"\\stations.dat", bytes);
        g_weatherData.LoadStations();
        EXPECT_EQ(g_weatherData.m_stations.GetCount(), 0) << bytes;
    }
}

TEST_F(StoreTest, SearchResultsReplacedOnlyByAFileThatParses)
{
    // Starts from a file that loads, so there are two results that the bad files below could
    // wrongly wipe out.
    PutFile(g_weatherData.m_szSearchFile, DataFile("search_missing.xml"));
    g_weatherData.LoadSearchResults();
    // A location without an id cannot be added, nor one whose id would leave the folder.
    ASSERT_EQ(g_weatherData.m_searchResults.GetCount(), 2);
    EXPECT_EQ(g_weatherData.m_searchResults.GetAt(0)->m_strName.str(), u"Harrow Vale");
    EXPECT_EQ(g_weatherData.m_searchResults.GetAt(1)->m_strId.str(), u"NBRT0004");
    // The first text is well-formed XML and still leaves the results alone, so a page sent in
    // place of an answer does not count as a search without matches.
    for (const char* bytes : { "<html><body>404</body></html>", "<search", "" }) {
        PutFile(g_weatherData.m_szSearchFile, bytes);
        g_weatherData.LoadSearchResults();
        EXPECT_EQ(g_weatherData.m_searchResults.GetCount(), 2) << bytes;
    }
    // Deletes the file only. The load after it finds nothing to read and keeps the two results in
    // memory.
    EXPECT_TRUE(g_weatherData.DeleteSearchResults());
    EXPECT_FALSE(Exists(g_weatherData.m_szSearchFile));
    g_weatherData.LoadSearchResults();
    EXPECT_EQ(g_weatherData.m_searchResults.GetCount(), 2);
}

TEST_F(StoreTest, RemovingAStationDeletesItsFilesAndOnlyThose)
{
    AddStation(u"NBRT0001", u"a");
    AddStation(u"NBRT0002", u"b");
    PutFile(g_weatherData.DailyFile(u"NBRT0001"), "d");
    PutFile(g_weatherData.DailyFile(u"NBRT0002"), "d");
    PutFile(g_weatherData.HourlyFile(u"NBRT0002"), "h");
    EXPECT_TRUE(g_weatherData.HasDailyFile(u"NBRT0001"));
    EXPECT_FALSE(g_weatherData.HasHourlyFile(u"NBRT0001"));
    // An index past the end or below zero is ignored, and no station is lost.
    g_weatherData.RemoveStation(5);
    g_weatherData.RemoveStation(-1);
    EXPECT_EQ(g_weatherData.m_stations.GetCount(), 2);
    // Index 1 is NBRT0002, which has both files, and both must go while the file of NBRT0001
    // stays.
    g_weatherData.RemoveStation(1);
    EXPECT_EQ(g_weatherData.m_stations.GetCount(), 1);
    EXPECT_FALSE(g_weatherData.HasDailyFile(u"NBRT0002"));
    EXPECT_FALSE(g_weatherData.HasHourlyFile(u"NBRT0002"));
    EXPECT_TRUE(g_weatherData.HasDailyFile(u"NBRT0001"));
    // This station never had an hourly file; its removal must work all the same.
    g_weatherData.RemoveStation(0);
    EXPECT_EQ(g_weatherData.m_stations.GetCount(), 0);
    EXPECT_FALSE(g_weatherData.HasDailyFile(u"NBRT0001"));
}

TEST_F(StoreTest, AnIdThatWouldLeaveTheFolderReachesNoFile)
{
    // A file outside the forecasts folder that such an id would name.
    PutFile(m_folder + u"\\victim_d.dat", "keep");
    // Put straight into the list, because loading would leave out a station with such an id.
    auto s = std::make_unique<CStation>();
    s->m_strId = u"..\\victim";
    g_weatherData.m_stations.Add(std::move(s));
    // An empty path is the sign of a refused id, and the functions that look for or delete files
    // must cope with it.
    EXPECT_TRUE(g_weatherData.DailyFile(u"..\\victim").IsEmpty());
    EXPECT_FALSE(g_weatherData.HasDailyFile(u"..\\victim"));
    // From the forecasts folder, "..\victim" with "_d.dat" added would name the file placed above,
    // so its content shows whether the removal reached outside.
    g_weatherData.RemoveStation(0);
    EXPECT_EQ(GetFile(m_folder + u"\\victim_d.dat"), "keep");
}

TEST_F(StoreTest, RequestsForEachKind)
{
    // One row of the table: the arguments for BuildRequest, followed by the result, address and
    // target file it must give.
    struct Case {
        int kind;
        const char16_t* query;
        bool ok;
        const char16_t* address;
        const char16_t* target;
    };
    // Kind 0 searches, 1 asks for the daily and 2 for the hourly forecast. Search text may be
    // anything, even empty, and is percent-encoded: "&" becomes %26 and U+00C9 becomes %C3%89. For
    // the other two kinds the query is an id that also names the target file, so "..\x" and "a b"
    // are refused, as are kinds outside 0 to 2.
    const Case cases[] = {
        { 0, u"Lumen", true, u"/search/search?where=Lumen", u"\\Program Files\\Tests\\search_stations.dat" },
        { 0, u"Saint \u00c9loi&x=1#", true, u"/search/search?where=Saint%20%C3%89loi%26x%3D1%23", u"\\Program Files\\Tests\\search_stations.dat" },
        { 0, u"", true, u"/search/search?where=", u"\\Program Files\\Tests\\search_stations.dat" },
        { 1, u"NBRT0001", true, u"/weather/local/NBRT0001?dayf=10", u"\\Program Files\\Tests\\forecasts\\NBRT0001_d.dat" },
        { 2, u"NBRT0001", true, u"/weather/local/NBRT0001?hbhf=72", u"\\Program Files\\Tests\\forecasts\\NBRT0001_h.dat" },
        { 1, u"..\\x", false, u"", u"" },
        { 2, u"a b", false, u"", u"" },
        { 3, u"NBRT0001", false, u"", u"" },
        { -1, u"NBRT0001", false, u"", u"" },
    };
    for (const auto& c : cases) {
        // Both start with old text, so a refused request has to clear them and not just leave them
        // as they were.
        CString address = u"old", target = u"old";
        EXPECT_EQ(g_weatherData.BuildRequest(c.kind, c.query, address, target), c.ok);
        EXPECT_EQ(address.str(), c.address);
        EXPECT_EQ(target.str(), c.target);
    }
}

}

#include "weather/DebugLog.h"

namespace {

using DebugLogTest = WeatherTest;

TEST_F(DebugLogTest, WrittenOnlyWhenTheFileIsThereAndEmptiedAtOpen)
{
    CDebugLog log;
    // Opening does not create the file. Without it the log stays closed, and Print does nothing
    // and leaves no file behind.
    log.Open(u"log.txt");
    EXPECT_FALSE(log.IsOpen());
    log.Print(u"nobody reads this %d\n", 1);
    EXPECT_FALSE(Exists(m_folder + u"\\log.txt"));

    // The file being there is what turns the log on; its old content must be gone after Open.
    PutFile(m_folder + u"\\log.txt", "from an earlier run\n");
    log.Open(u"log.txt");
    ASSERT_TRUE(log.IsOpen());
    log.Print(u"Status = %s\n", CString(u"Connection is up"));
    log.Print(u"Download: result %d\n", 2);
    // Closed before the file is read, so that both entries are complete on disk.
    log.Close();
    std::string text = GetFile(m_folder + u"\\log.txt");
    // "[hh:mm:ss] " before each entry, nothing of the earlier run.
    ASSERT_EQ(text.size(), 11 + 26 + 11 + 19u) << text;
    EXPECT_EQ(text[0], '[');
    // The closing bracket is at index 9, after "[hh:mm:ss". Two characters, "] ", and the 26 of
    // the first entry make 28.
    EXPECT_EQ(text.substr(9, 28), "] Status = Connection is up\n");
    // The second text starts at 11 + 26 + 11 = 48: one prefix, the first entry and another prefix.
    // The times themselves are not compared, as they change with each run.
    EXPECT_EQ(text.substr(48), "Download: result 2\n");
}

}
