/*
 * Tests the web-client server and its manager. Each test starts the application with a document
 * built from a cue-list fragment and a Servers node, then talks to the server's port with raw
 * WebSocket clients. Those clients check the four-message greeting, batched category and cue-list
 * updates, and time messages. Other tests cover port selection and refusal, undo and redo of
 * servers and of the network address, reloading a document and serving static files. Several tests
 * hold back the message loop on purpose, so work posted from the server's thread runs only when
 * the test pumps.
 */
#include "WebClientFixture.h"

#include "document/AppData.h"
#include "server/VantrelServer.h"

using test::RawClient;
using test::WebClientFixture;

namespace
{
// One list with two cues of different colours and an empty colour mask, so masking one colour
// leaves exactly one cue.
const char* oneList = R"(
  <CueLists>
    <CueList uuid="11111111111111111111111111111111" name="Show" offset="00:00:00:00" fps="25" start="3600000">
      <Cues>
        <cue id="a1" number="1" text="Intro" start="3600000.0" duration="0" color="ff3fb6dc"/>
        <cue id="a2" number="2" text="Next" start="3700000.0" duration="0" color="ffcfb228"/>
      </Cues>
    </CueList>
  </CueLists>
  <ColorMask/>)";
}

// Each test gets its own candidate port, so servers from different tests do not collide.
class VantrelServerTest : public WebClientFixture
{
protected:
    // The candidate may still be busy; the busy-port test replaces it until it can hold one
    // itself.
    int port = test::nextCandidatePort();

    void startWithServer (const juce::String& lists = oneList)
    {
        start (lists + "<Servers IP=\"0.0.0.0\">" + serverNode (port) + "</Servers>");
    }
};

TEST_F (VantrelServerTest, GreetsABrowserInOrderBeforeAnyBroadcast)
{
    startWithServer();
    ASSERT_NE (waitForLiveList(), nullptr);
    auto server = waitForServing();
    ASSERT_TRUE (server != nullptr && server->isServing());

    RawClient client;
    ASSERT_TRUE (client.connect (port));
    ASSERT_TRUE (client.upgrade ("/"));
    // Once the connection is in the server's table (its greeting is posted to this thread and
    // not built yet, as the message loop does not run here) broadcasts must not reach it.
    const auto until = juce::Time::getMillisecondCounter() + 5000;
    while (server->getSocketServer()->getNumClients() == 0 && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep (1);
    ASSERT_EQ (server->getSocketServer()->getNumClients(), 1);
    // Five broadcasts while the client is registered but not yet greeted; none may arrive ahead of
    // the greeting.
    for (int i = 0; i < 5; ++i)
        server->sendTime();

    // Exactly four texts arrive, in the order cuelist, waveform, time, misc, with no time message
    // slipped in before them.
    const auto texts = readTexts (client, 4);
    ASSERT_EQ (texts.size(), 4u);
    EXPECT_EQ (typeOf (texts[0]), "cuelist");
    EXPECT_EQ (typeOf (texts[1]), "waveform");
    EXPECT_EQ (typeOf (texts[2]), "time");
    EXPECT_EQ (typeOf (texts[3]), "misc");

    // Broadcasts reach it from now on.
    server->sendTime();
    // Once greeted, the client receives broadcasts normally.
    auto later = nextText (client);
    ASSERT_TRUE (later.has_value());
    EXPECT_EQ (typeOf (*later), "time");
}

TEST_F (VantrelServerTest, MessagesReadItsNodeItsMaskTheLiveListAndTheWaveform)
{
    startWithServer();
    ASSERT_NE (waitForLiveList(), nullptr);
    auto server = controller->serverManager->getServer (0);
    ASSERT_NE (server, nullptr);
    const auto parse = [] (const juce::String& json) { return juce::JSON::parse (json); };

    // The misc message reads the name from the server's node; removing that property turns it into
    // a JSON null.
    EXPECT_EQ (server->createMiscMessage(), R"({"type":"misc","version":"1.1.0.643","name":"Crew"})");
    server->getState().removeProperty (IDs::name, nullptr);
    EXPECT_EQ (server->createMiscMessage(), R"({"type":"misc","version":"1.1.0.643","name":null})");

    // Before any waveform is set, the message carries zero duration and length and null data.
    EXPECT_EQ (server->createWaveformMessage(), R"({"type":"waveform","duration":0.0,"length":0,"data":null})");
    juce::Array<int> peaks;
    // Builds 4000 alternating values: even indices give (-i) % 255, which is zero or negative, and
    // odd ones give i % 255. The data therefore starts 0, 1. The expected length of 2000 is half
    // the value count.
    for (int i = 0; i < 4000; ++i)
        peaks.add ((i % 2 == 0) ? -i % 255 : i % 255);
    controller->serverManager->setWaveform (peaks, 50000.0f);
    const auto message = server->createWaveformMessage();
    EXPECT_TRUE (message.startsWith (R"({"type":"waveform","duration":50000.0,"length":2000,"data":[0,1,)")) << message;
    EXPECT_EQ (parse (message)["data"].size(), 4000);
    // No new peaks: the earlier data stays.
    controller->serverManager->setWaveform ({}, 1000.0f);
    EXPECT_EQ (parse (server->createWaveformMessage())["data"].size(), 4000);
    EXPECT_EQ (parse (server->createWaveformMessage())["length"], juce::var (0));

    // The live list through this server's mask. (This server does not serve yet, so it
    // re-tracks only when told.)
    server->updateTrackedCues();
    auto json = parse (server->createCueListMessage());
    EXPECT_EQ (json["name"], juce::var ("Show"));
    ASSERT_EQ (json["cues"].size(), 2);
    EXPECT_EQ (json["categories"].size(), 2);
    // Masking cue 1's colour leaves only cue 2, and only that cue's category is listed, matched by
    // uuid.
    server->getColorMask()->setColors ({ juce::Colour (0xff3fb6dcu) });
    server->updateTrackedCues();
    json = parse (server->createCueListMessage());
    ASSERT_EQ (json["cues"].size(), 1);
    EXPECT_EQ (json["cues"][0]["number"], juce::var (2));
    EXPECT_EQ (json["categories"].size(), 1);
    EXPECT_EQ (json["categories"][0]["uuid"], json["cues"][0]["category"]);
}

TEST_F (VantrelServerTest, ABrowserThatConnectsBeforeServingBeginsIsGreetedThen)
{
    // An empty CueLists node means there is no live list, so the cue-list greeting is empty.
    start (juce::String ("<CueLists/><ColorMask/><Servers IP=\"0.0.0.0\">") + serverNode (port) + "</Servers>");
    auto server = controller->serverManager->getServer (0);
    ASSERT_NE (server, nullptr);

    // The message loop does not run until the browser is in: serving begins on it.
    RawClient client;
    bool connected = false;
    // Retries the connection every 10 ms, up to 300 times (about 3 s), as the listener may not be
    // open yet.
    for (int attempt = 0; attempt < 300 && ! (connected = client.connect (port)); ++attempt)
        juce::Thread::sleep (10);
    ASSERT_TRUE (connected);
    ASSERT_TRUE (client.upgrade ("/"));
    // The client is upgraded while the server still reports that it is not serving.
    EXPECT_FALSE (server->isServing());

    const auto texts = readTexts (client, 4);
    ASSERT_EQ (texts.size(), 4u);
    EXPECT_EQ (texts[0], "") << "no live list: the cuelist greeting is an empty text";
    EXPECT_EQ (typeOf (texts[1]), "waveform");
    EXPECT_EQ (typeOf (texts[2]), "time");
    EXPECT_EQ (typeOf (texts[3]), "misc");
}

TEST_F (VantrelServerTest, BatchesColourAndTextChangesForASecond)
{
    startWithServer();
    ASSERT_NE (waitForLiveList(), nullptr);
    auto server = waitForServing();
    ASSERT_TRUE (server->isServing());

    RawClient client;
    ASSERT_EQ (connectAndReadGreeting (client, port).size(), 4u);

    auto cues = controller->activeCueListHandler->getActiveCueList()->getCues();
    auto audio = cues[0]->getCategory();
    auto light = cues[1]->getCategory();
    ASSERT_TRUE (audio != nullptr && light != nullptr);

    // Two changes to light, one to audio, then a cue text change, all made within the batching
    // window.
    light->setColor (juce::Colour (0xff112233u));
    audio->setColor (juce::Colour (0xff445566u));
    light->setColor (juce::Colour (0xff778899u));
    cues[0]->setText ("Renamed");

    const auto texts = readTexts (client, 3);
    ASSERT_EQ (texts.size(), 3u);
    // One category message per category, in the order of each category's first change, carrying
    // its last colour.
    EXPECT_EQ (typeOf (texts[0]), "category");
    EXPECT_EQ (juce::JSON::parse (juce::String (texts[0]))["uuid"].toString(), light->getUuid()) << "order of first change";
    // The colour is written as RRGGBBAA, so 0xff778899 becomes "#778899ff".
    EXPECT_EQ (juce::JSON::parse (juce::String (texts[0]))["displayColor"].toString(), "#778899ff") << "the last colour";
    EXPECT_EQ (juce::JSON::parse (juce::String (texts[1]))["uuid"].toString(), audio->getUuid());
    // The text change follows as a single cue-list message after the category messages.
    EXPECT_EQ (typeOf (texts[2]), "cuelist");
    EXPECT_TRUE (juce::String (texts[2]).contains ("Renamed"));

    // Pumps past the one-second window to show that no second batch follows.
    test::pumpFor (1200);
    EXPECT_FALSE (client.readFrame (10).has_value()) << "one batch only";
}

TEST_F (VantrelServerTest, ACategoryDeletedWhileItsChangeWaitsIsNotSent)
{
    startWithServer();
    ASSERT_NE (waitForLiveList(), nullptr);
    auto server = waitForServing();
    ASSERT_TRUE (server->isServing());
    RawClient client;
    ASSERT_EQ (connectAndReadGreeting (client, port).size(), 4u);

    auto light = controller->activeCueListHandler->getActiveCueList()->getCues()[1]->getCategory();
    ASSERT_NE (light, nullptr);
    light->setColor (juce::Colour (0xff112233u));
    // The category is removed while its colour change is still waiting in the batch.
    controller->categoryManager->removeCategory (*light);

    std::vector<std::string> texts;
    // Pumps past the batch window, then drains every text with 100 ms reads until none is left.
    test::pumpFor (1500);
    while (auto text = nextText (client, 100))
        texts.push_back (*text);
    for (const auto& text : texts)
        EXPECT_NE (typeOf (text), "category") << text;
}

TEST_F (VantrelServerTest, AServerWhosePortIsBusyStaysUntouchedAndIsTriedAgain)
{
    // Port 3030, where a new server's search starts, held by another program (this test, or
    // anyone else: busy either way), and a second port certainly held by this test.
    juce::StreamingSocket firstHolder, holder;
    // This may fail if another program holds 3030; the test goes on either way, because the port
    // is busy for the server in both cases.
    const bool heldFirst = firstHolder.createListener (ServerManager::firstPort);
    // Moves on to further candidates until this test holds one, so the second server's port is
    // certainly taken.
    while (! holder.createListener (port))
        port = test::nextCandidatePort();

    // Two stored servers, one on each held port; the second has a one-colour mask.
    start (juce::String (oneList) + "<Servers IP=\"0.0.0.0\">" + serverNode (ServerManager::firstPort, "Front")
           + serverNode (port, "Crew", "<color hex=\"ff3fb6dc\"/>") + "</Servers>");
    auto& manager = *controller->serverManager;
    ASSERT_EQ (manager.getNumServers(), 2);
    // The refusal comes back from the server's thread; on a busy machine under the sanitizer
    // that took over 5 s.
    ASSERT_TRUE (test::pumpUntil ([&] { return shownDialog().isNotEmpty(); }, 20000));
    EXPECT_TRUE (shownDialog().startsWith ("I couldn't create a server on port "));
    EXPECT_TRUE (shownDialog().endsWith (". Don't worry, you can just add another server, I will use the next available port instead!"
                                         " This server stays in the project, and I will try its port again at the next start"
                                         " or when the network address changes."));

    // Both stay in the document as they were, and in the manager; nothing to undo.
    test::pumpFor (1300);
    auto state = manager.getState();
    ASSERT_EQ (state.getNumChildren(), 2);
    auto crew = state.getChild (1);
    EXPECT_EQ (crew[IDs::name].toString(), "Crew");
    EXPECT_EQ ((int) crew[IDs::port], port);
    EXPECT_EQ (crew.getChildWithName (IDs::ColorMask).getChild (0)[IDs::hex].toString(), "ff3fb6dc");
    EXPECT_EQ (manager.getNumServers(), 2);
    EXPECT_FALSE (manager.getServer (1)->isServing());
    // A refused port changes neither the undo history nor the saved file.
    EXPECT_FALSE (AppData::getUndoManager()->canUndo());
    EXPECT_TRUE (test::readBytes (controller->getAppData().getDocumentFile()).contains ("name=\"Crew\""));

    // Its page row still follows renames and undo of the node.
    struct Changes : VantrelServer::Listener
    {
        int count = 0;
        void serverChanged() override { ++count; }
    } changes;
    auto idle = manager.getServer (1);
    idle->addListener (&changes);
    // The rename goes through the undo manager, so undoing it reverts the name and notifies again.
    crew.setProperty (IDs::name, "Crew 2", AppData::getUndoManager());
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (idle->getName(), "Crew 2");
    AppData::getUndoManager()->undo();
    EXPECT_EQ (changes.count, 2);
    EXPECT_EQ (idle->getName(), "Crew");
    idle->removeListener (&changes);

    // A new server takes neither stored port, even while they are free.
    firstHolder.close();
    holder.close();
    manager.addServer();
    ASSERT_EQ (manager.getNumServers(), 3);
    const auto added = manager.getServer (2)->getPort();
    // The failure note explains the case where 3030 was held by someone other than this test.
    EXPECT_NE (added, ServerManager::firstPort) << (heldFirst ? "" : "(3030 was held elsewhere)");
    EXPECT_NE (added, port);

    // A change of network address tries the port again.
    manager.setNetworkAddress ("127.0.0.1");
    auto retried = manager.getServer (1);
    EXPECT_EQ (retried->getName(), "Crew");
    EXPECT_TRUE (test::pumpUntil ([&] { return retried->isServing(); }, 5000));
    EXPECT_EQ (retried->getBindAddress(), "127.0.0.1");
}

TEST_F (VantrelServerTest, SetNetworkUndoAndRedoRestartTheServers)
{
    startWithServer();
    auto server = waitForServing();
    ASSERT_TRUE (server->isServing());
    auto& manager = *controller->serverManager;
    // Waits until the server is bound to the given address and its socket server is running again.
    const auto running = [&] (const char* address)
    { return test::pumpUntil ([&] { return server->getBindAddress() == address && server->getSocketServer()->isRunning(); }); };

    manager.setNetworkAddress ("127.0.0.1");
    EXPECT_TRUE (running ("127.0.0.1"));
    // Undo and redo of the network address each restart the server on the other address.
    controller->undo();
    EXPECT_EQ (manager.getNetworkAddress(), "0.0.0.0");
    EXPECT_TRUE (running ("0.0.0.0"));
    controller->redo();
    EXPECT_TRUE (running ("127.0.0.1"));

    // An address this machine does not have: reported, and the server's node stays.
    DialogPresenter::getInstance()->dismiss();
    // Binding fails here; a dialog names both the address and the port, and the server stays in
    // the manager.
    manager.setNetworkAddress ("192.0.2.250");
    ASSERT_TRUE (test::pumpUntil ([&] { return shownDialog().isNotEmpty(); }, 5000));
    EXPECT_TRUE (shownDialog().contains ("192.0.2.250"));
    EXPECT_TRUE (shownDialog().contains (juce::String (port)));
    EXPECT_EQ (manager.getNumServers(), 1);

    // Nor does a new server's port search run forever there.
    DialogPresenter::getInstance()->dismiss();
    // The port search gives up at this address with a dialog and adds no server.
    manager.addServer();
    EXPECT_EQ (shownDialog(), "I couldn't find a free port for a new server at the address 192.0.2.250.");
    EXPECT_EQ (manager.getNumServers(), 1);
}

TEST_F (VantrelServerTest, AddAndDeleteServersWithUndo)
{
    start (juce::String (oneList) + "<Servers IP=\"0.0.0.0\"/>");
    auto& manager = *controller->serverManager;

    juce::StreamingSocket holder; // another program on the first candidate port
    // If this test holds 3030, the new server's port must be 3031 or higher.
    const bool held = holder.createListener (ServerManager::firstPort);
    manager.addServer();
    ASSERT_EQ (manager.getNumServers(), 1);
    auto server = manager.getServer (0);
    EXPECT_EQ (server->getName(), "New Server");
    EXPECT_GE (server->getPort(), held ? ServerManager::firstPort + 1 : ServerManager::firstPort);
    const auto uuid = server->getUuid();
    const auto addedPort = server->getPort();
    // The new server gets a 32-character uuid.
    EXPECT_EQ (uuid.length(), 32);

    // Redo restores the same uuid and port, not a newly searched one.
    controller->undo();
    EXPECT_EQ (manager.getNumServers(), 0);
    controller->redo();
    ASSERT_EQ (manager.getNumServers(), 1);
    EXPECT_EQ (manager.getServer (0)->getUuid(), uuid);
    EXPECT_EQ (manager.getServer (0)->getPort(), addedPort);

    // Deleting a server is undoable as well.
    manager.deleteServer (uuid);
    EXPECT_EQ (manager.getNumServers(), 0);
    controller->undo();
    EXPECT_EQ (manager.getNumServers(), 1);
}

TEST_F (VantrelServerTest, AServerKeptAcrossDocumentsFollowsTheNewNode)
{
    startWithServer();
    auto server = waitForServing();
    ASSERT_TRUE (server->isServing());

    // Another document has a server on the same port under a different name.
    const auto other = writeDocument ("Other", juce::String ("<CueLists/><ColorMask/><Servers IP=\"0.0.0.0\">")
                                                   + serverNode (port, "Stage Left") + "</Servers>");
    controller->getAppData().loadDocument (other, {});
    ASSERT_EQ (controller->serverManager->getNumServers(), 1);
    // A matching port keeps the same server object, which takes the new node's name and becomes
    // part of the new document's tree.
    EXPECT_EQ (controller->serverManager->getServer (0), server) << "same port: not restarted";
    EXPECT_EQ (server->getName(), "Stage Left");
    EXPECT_TRUE (server->getState().isAChildOf (controller->getAppData().getRoot()));
}

TEST_F (VantrelServerTest, ServesTheDistFolder)
{
    const auto dist = VantrelServer::getDistFolder();
    // Records whether the dist folder already existed, so cleanup removes it only if this test
    // created it.
    const bool made = ! dist.exists();
    dist.createDirectory();
    // The file name contains the port, so runs on different ports do not clash.
    const auto page = dist.getChildFile ("vantrel-test-" + juce::String (port) + ".html");
    page.replaceWithText ("<p>crew</p>");

    startWithServer();
    auto server = waitForServing();
    ASSERT_TRUE (server->isServing());
    auto answer = test::httpGet (port, "GET /" + page.getFileName().toStdString() + " HTTP/1.1\r\nHost: x\r\n\r\n");
    // Clean-up runs before the assertions, so a failure leaves no files behind.
    page.deleteFile();
    if (made)
        dist.deleteRecursively();
    ASSERT_TRUE (answer.has_value());
    // rfind with position 0 tests that the answer starts with a 200 status line.
    EXPECT_EQ (answer->rfind ("HTTP/1.1 200", 0), 0u) << *answer;
    EXPECT_NE (answer->find ("<p>crew</p>"), std::string::npos);
}

TEST_F (VantrelServerTest, TimeMessagesFollowTheTimeManager)
{
    startWithServer();
    auto server = waitForServing();
    ASSERT_TRUE (server->isServing());
    RawClient client;
    ASSERT_EQ (connectAndReadGreeting (client, port).size(), 4u);

    auto& master = controller->timeManager->master;
    // Switches the master clock to the internal clock, which runs on its own.
    master.setDriver (master.getDriverNames().indexOf ("Internal Clock"));

    juce::var time;
    // Keeps reading until a time message reports that the clock is running; the last such message
    // is kept.
    ASSERT_TRUE (test::pumpUntil ([&]
    {
        auto text = nextText (client, 50);
        if (text && typeOf (*text) == "time")
            time = juce::JSON::parse (juce::String (*text));
        return time.isObject() && (bool) time["isRunning"];
    }, 5000));
    EXPECT_EQ (time["fps"], juce::var (1000));
    const auto now = juce::Time::getCurrentTime();
    // Local milliseconds since midnight; for example, 13:05:02.250 gives ((13 * 60 + 5) * 60 + 2)
    // * 1000 + 250 = 47102250.
    const auto msOfDay = ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
    auto difference = std::abs ((int) time["millis"] - msOfDay);
    // For example, 86399000 against 500 gives a raw difference of 86398500, which wraps to 1500.
    difference = juce::jmin (difference, 86400000 - difference); // either side of midnight
    EXPECT_LT (difference, 5000);
}

TEST_F (VantrelServerTest, AServerDeletedWhileABrowserIsBeingGreetedIsNeverTouchedAgain)
{
    startWithServer();
    ASSERT_NE (waitForLiveList(), nullptr);
    // The raw socket server pointer is kept so the test can poll its client count.
    auto* socketServer = waitForServing()->getSocketServer();
    ASSERT_TRUE (controller->serverManager->getServer (0)->isServing());
    const auto uuid = controller->serverManager->getServer (0)->getUuid();

    RawClient client;
    ASSERT_TRUE (client.connect (port));
    ASSERT_TRUE (client.upgrade ("/"));
    // The server thread is reporting the connection (its greeting gets posted) while this
    // thread, without running the message loop, deletes the server.
    const auto until = juce::Time::getMillisecondCounter() + 5000;
    // Yields without pumping, so the greeting stays posted but unrun.
    while (socketServer->getNumClients() == 0 && juce::Time::getMillisecondCounter() < until)
        juce::Thread::yield();
    ASSERT_EQ (socketServer->getNumClients(), 1);
    // The server is deleted while its greeting is still waiting in the message queue.
    controller->serverManager->deleteServer (uuid);
    ASSERT_EQ (controller->serverManager->getNumServers(), 0);

    // The posted greeting finds the server gone.
    test::pumpFor (50);
    EXPECT_TRUE (client.waitForClose (5000));
}
