/*
 * Checks the preferences window's web-client page end to end. The fixture starts two servers, A
 * and B, and raw WebSocket clients act as browsers on their ports. Simulated mouse clicks and key
 * presses on the native window drive the page. Each test then checks the page's components, the
 * server manager, the undo manager's description and what each browser receives. Most tests end
 * with Ctrl+Z to show that the document and the view return together. Some steps rely on the
 * message loop not running between a click and the checks that follow it.
 */
#include "WebClientsFixture.h"

#include "support/QrDecode.h"

// The web-client page in the preferences window as the application builds it, driven through
// the native window, with real browsers (WebSocket clients) on the servers' ports and the QR
// codes read by a real QR reader.
namespace
{
// Adds one helper to the shared fixture for reading cue lists out of raw browser messages.
struct WebClientViewTest : test::WebClientsFixture
{
    /** The cue numbers of a "cuelist" message. */
    static juce::StringArray cueNumbers (const std::string& message)
    {
        // A message that fails to parse, or has no "cues" array, yields an empty list rather than
        // an error, so the wrong message type shows up as a mismatch in the assertion.
        const auto json = juce::JSON::parse (juce::String::fromUTF8 (message.data(), (int) message.size()));
        juce::StringArray numbers;
        if (auto* cues = json["cues"].getArray())
            for (const auto& cue : *cues)
                numbers.add (cue["number"].toString());
        return numbers;
    }
};
}

TEST_F (WebClientViewTest, TurningOffAToggleHidesThoseCuesFromThatServersBrowsersOnly)
{
    startWithTwoServers();
    // Both servers must be serving before the browsers connect, so each connection gets its
    // greeting straight away.
    ASSERT_TRUE (waitForServing (0)->isServing());
    ASSERT_TRUE (waitForServing (1)->isServing());
    test::RawClient browserA, browserB;
    const auto greetingA = connectAndReadGreeting (browserA, portA);
    const auto greetingB = connectAndReadGreeting (browserB, portB);
    // The greeting is four texts, with the cue list first; only A's list is inspected, as both
    // servers start unmasked.
    ASSERT_EQ (greetingA.size(), 4u);
    ASSERT_EQ (greetingB.size(), 4u);
    EXPECT_EQ (cueNumbers (greetingA[0]), juce::StringArray ({ "1", "2", "3", "4" }));

    auto& page = openPage();
    auto& strips = page.getOrganizer().getGridScroller().getStrips();
    ASSERT_EQ (strips.size(), 2);
    auto* audioToggleOfA = strips[0]->getButtons()[0];
    // Confirms that the first button of A's strip carries the audio colour before the test clicks
    // it.
    ASSERT_EQ (audioToggleOfA->findColour (juce::TextButton::buttonColourId).getARGB(), audio);

    mouse().click (*audioToggleOfA, { 12, 12 });
    auto serverA = controller->serverManager->getServer (0);
    auto serverB = controller->serverManager->getServer (1);
    // Turning the toggle off adds its colour to A's mask only, as one undoable step.
    EXPECT_EQ (masked (serverA), juce::StringArray ({ "ff3fb6dc" }));
    EXPECT_FALSE (audioToggleOfA->getToggleState());
    EXPECT_EQ (AppData::getUndoManager()->getUndoDescription(), "Set Color Mask");

    auto update = nextText (browserA);
    ASSERT_TRUE (update.has_value());
    EXPECT_EQ (typeOf (*update), "cuelist");
    // Masking that colour removes cues 1 and 4 from A's list, leaving 2 and 3.
    EXPECT_EQ (cueNumbers (*update), juce::StringArray ({ "2", "3" }));

    EXPECT_TRUE (masked (serverB).isEmpty());
    for (auto* toggle : strips[1]->getButtons())
        EXPECT_TRUE (toggle->getToggleState());
    // Waits 1.5 s to show that a change to A's mask sends nothing to B's browsers.
    EXPECT_FALSE (nextText (browserB, 1500).has_value()) << "B's browsers were sent something";

    // Undo empties the mask, turns the toggle back on and resends the full list of four cues.
    EXPECT_TRUE (pressControlZ());
    EXPECT_TRUE (masked (serverA).isEmpty());
    EXPECT_TRUE (audioToggleOfA->getToggleState());
    update = nextText (browserA);
    ASSERT_TRUE (update.has_value());
    EXPECT_EQ (cueNumbers (*update), juce::StringArray ({ "1", "2", "3", "4" }));
}

TEST_F (WebClientViewTest, ARemoveButtonOutlivesItsOwnClickAndUndoBringsTheServerBack)
{
    startWithTwoServers();
    auto& page = openPage();
    auto& organizer = page.getOrganizer();
    ASSERT_EQ (organizer.getRows().size(), 2);
    // A SafePointer becomes null when the row is deleted, so the test can watch for that without
    // holding a dangling pointer.
    juce::Component::SafePointer<ServerComponent> rowA (organizer.getRows()[0]);
    auto& remove = rowA->getRemoveButton();

    mouse().click (remove, remove.getLocalBounds().getCentre());
    EXPECT_EQ (controller->serverManager->getNumServers(), 1);
    EXPECT_EQ (AppData::getUndoManager()->getUndoDescription(), "Delete Server");
    // The row must outlive its own button's click handler; its deletion happens on a later run of
    // the message loop.
    EXPECT_NE (rowA.getComponent(), nullptr) << "the row went inside its button's click";

    // Runs the message loop until the row is actually gone.
    ASSERT_TRUE (test::pumpUntil ([&] { return rowA == nullptr; }));
    ASSERT_EQ (organizer.getRows().size(), 1);
    EXPECT_EQ (organizer.getRows()[0]->getNameLabel().getText(), "B");
    EXPECT_EQ (organizer.getGridScroller().getStrips().size(), 1);

    EXPECT_TRUE (pressControlZ());
    ASSERT_EQ (controller->serverManager->getNumServers(), 2);
    // The server count returns at once on undo, but the rows are rebuilt asynchronously, so the
    // test pumps until there are two.
    ASSERT_TRUE (test::pumpUntil ([&] { return organizer.getRows().size() == 2; }));
    juce::StringArray names;
    for (auto* row : organizer.getRows())
        names.add (row->getNameLabel().getText());
    EXPECT_EQ (names.size(), 2);
    // Only membership is checked, because the restored row's position is not asserted.
    EXPECT_TRUE (names.contains ("A") && names.contains ("B")) << names.joinIntoString (",");
}

TEST_F (WebClientViewTest, TheQrPopUpShowsTheAddressAndStaysWholeWhileItsRowIsRebuilt)
{
    startWithTwoServers();
    auto& page = openPage();
    auto& organizer = page.getOrganizer();
    juce::Component::SafePointer<ServerComponent> row (organizer.getRows()[0]);
    // The address label holds host:port, and the QR code must encode it as an http URL.
    const auto expected = "http://" + row->getAddressLabel().getText();

    // The pop-up closes itself when the application loses the focus: from the click on, the
    // message loop does not run.
    mouse().click (row->getQrButton(), row->getQrButton().getLocalBounds().getCentre());
    // The menu is looked up at once after the click, before it can close itself.
    auto* menu = test::CategoriesFixture::findMenuWindow();
    ASSERT_NE (menu, nullptr);
    ASSERT_NE (row->getQrItem(), nullptr);
    juce::Component::SafePointer<juce::ImageComponent> shown (&row->getQrItem()->getImageComponent());
    EXPECT_TRUE (menu->isParentOf (shown));
    EXPECT_GE (shown->getWidth(), 400);
    EXPECT_EQ (shown->getImage().getWidth(), expected.length() <= 26 ? 396 : 370);
    // Decodes the QR code from a snapshot of the whole menu window, as a phone camera would see
    // it.
    EXPECT_EQ (test::decodeQr (menu->createComponentSnapshot (menu->getLocalBounds())), expected);

    // Every row goes when the servers change.
    controller->serverManager->deleteServer (controller->serverManager->getServer (1)->getUuid());
    // Deleting a server and rebuilding removes every row, including the one whose button opened
    // the pop-up.
    organizer.rebuild();
    EXPECT_EQ (row.getComponent(), nullptr);
    // The pop-up's image must survive the deletion of the row that created it, and the same menu
    // window stays open.
    ASSERT_NE (shown.getComponent(), nullptr) << "the image of the open pop-up was deleted";
    ASSERT_EQ (test::CategoriesFixture::findMenuWindow(), menu);
    EXPECT_EQ (test::decodeQr (menu->createComponentSnapshot (menu->getLocalBounds())), expected);

    juce::PopupMenu::dismissAllActiveMenus();
    // The image goes only when the menu itself is dismissed.
    EXPECT_TRUE (test::pumpUntil ([&] { return shown == nullptr; })) << "the image goes with the pop-up";
}

TEST_F (WebClientViewTest, RenamingAServerInItsRowAndUndoing)
{
    startWithTwoServers();
    // Waits for B to serve before editing B's row.
    ASSERT_TRUE (waitForServing (1)->isServing());
    auto& page = openPage();
    auto* row = page.getOrganizer().getRows()[1];
    auto& label = row->getNameLabel();

    // A single click at (20, 10) inside the label opens its text editor.
    mouse().click (label, { 20, 10 });
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr) << "a single click edits the name";
    ASSERT_TRUE (editor->hasKeyboardFocus (false));
    editor->selectAll();
    // Sends each character through the window peer, as real keystrokes would arrive, replacing the
    // selected text.
    for (auto c : juce::String ("Stage"))
        window->getPeer()->handleKeyPress (juce::KeyPress ((int) c, {}, c));
    // Return commits the edit.
    window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

    auto server = controller->serverManager->getServer (1);
    // The new name reaches the server after the message loop runs, so the test pumps until it
    // does.
    ASSERT_TRUE (test::pumpUntil ([&] { return server->getName() == "Stage"; })) << server->getName();
    EXPECT_EQ (AppData::getUndoManager()->getUndoDescription(), "Set Server Name");
    EXPECT_TRUE (pressControlZ());
    // One undo restores both the server's name and the label's text.
    EXPECT_EQ (server->getName(), "B");
    EXPECT_EQ (label.getText(), "B");
}
