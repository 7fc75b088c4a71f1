/*
 * Checks how window messages, commands and control notifications reach the handlers registered in
 * a CMessageMap. Sent and posted messages arrive at a receiver as Qt events; its event() passes
 * them to the map and puts the answer back into the event for the sender. Commands, control
 * notifications and menu updates are given to the map directly, with no receiver between. Handlers
 * have to be registered before anything is dispatched, and a posted message has no effect until
 * the event queue runs. Idle handlers stand apart from the map and belong to an owner object.
 */
#include "ui/MessageRouting.h"

#include "platform/afx/Exceptions.h"
#include "platform/com/ComError.h"
#include "tests/ui/UiTestSupport.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QThread>

#include <stdexcept>
#include <vector>

namespace {

// A receiver of window messages, as every window of the program is.
class MessageReceiver : public QObject
{
public:
    CMessageMap map;
    // The ids in order of arrival, whether or not a handler took them. This is how the tests tell
    // a queued message from a delivered one.
    std::vector<UINT> received;

protected:
    bool event(QEvent* e) override
    {
        if (CMessageEvent* message = AsMessageEvent(e)) {
            // Noted before the dispatch, so a message without a handler is recorded too.
            received.push_back(message->m_message);
            // The return value says whether a handler was found, and the answer is written through
            // the last argument. Both go into the event itself, since event() can only return a
            // bool to Qt.
            message->m_handled = map.DispatchMessage(message->m_message, message->m_wParam, message->m_lParam,
                                                     &message->m_result);
            // True even when no handler was found: the event is finished here, and m_handled alone
            // tells the difference.
            return true;
        }
        // Qt's own events, such as timers and deferred deletes, still need the base class.
        return QObject::event(e);
    }
};

TEST(RegisteredMessages, OneIdPerNameWithoutRegardToCase)
{
    const UINT a = RegisterWindowMessage(CString(u"UWM_UPDATE_MOST_RECENT_LIST_{B1B2}"));
    const UINT b = RegisterWindowMessage(CString(u"uwm_update_most_recent_list_{b1b2}"));
    const UINT c = RegisterWindowMessage(CString(u"UWM_OPEN_DLG_FILE_{B1B2}"));
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(a, static_cast<UINT>(QEvent::User));
    // An empty name gets 0, a value no real name may have, so 0 can stand for a failed
    // registration.
    EXPECT_EQ(RegisterWindowMessage(CString()), 0u);
    // The spelling of the first registration is kept, although the same id was asked for again in
    // lower case.
    EXPECT_EQ(GetRegisteredMessageName(a), CString(u"UWM_UPDATE_MOST_RECENT_LIST_{B1B2}"));
    EXPECT_TRUE(GetRegisteredMessageName(WM_USER + 1).IsEmpty());
}

TEST(RegisteredMessages, SendAnswersAtOncePostQueues)
{
    const UINT message = RegisterWindowMessage(CString(u"UM_TEST_SEND_{1}"));
    MessageReceiver receiver;
    // 4 and 2 give 42, while swapped parameters would give 24, so the answer also proves their
    // order.
    receiver.map.OnMessage(message, [](WPARAM w, LPARAM l) { return static_cast<LRESULT>(w * 10 + l); });
    receiver.map.OnMessage(WM_USER + 1, [](WPARAM, LPARAM) { return LRESULT(77); });

    EXPECT_EQ(SendMessage(&receiver, message, 4, 2), 42);
    EXPECT_EQ(SendMessage(&receiver, WM_USER + 1), 77);
    // A message nobody handles answers 0, just as a null receiver does. A caller can't tell either
    // from a handler that returned 0.
    EXPECT_EQ(SendMessage(&receiver, RegisterWindowMessage(CString(u"UM_NOBODY_{1}"))), 0);
    EXPECT_EQ(SendMessage(nullptr, message), 0);

    // The messages sent above were recorded as well and would spoil the check that posting
    // delivers nothing yet.
    receiver.received.clear();
    EXPECT_TRUE(PostMessage(&receiver, message, 1, 1));
    EXPECT_FALSE(PostMessage(nullptr, message));
    EXPECT_TRUE(receiver.received.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.received, std::vector<UINT>{message});
}

TEST(RegisteredMessages, SendFromAnotherThreadWaitsForTheAnswer)
{
    const UINT message = RegisterWindowMessage(CString(u"UM_TEST_THREAD_{1}"));
    MessageReceiver receiver;
    Qt::HANDLE handledOn = nullptr;
    receiver.map.OnMessage(message, [&handledOn](WPARAM w, LPARAM) {
        handledOn = QThread::currentThreadId();
        return static_cast<LRESULT>(w + 1);
    });
    LRESULT answer = 0;
    // The sending thread blocks until the receiver's thread, which is this one, has run the
    // handler.
    QThread* worker = QThread::create([&] { answer = SendMessage(&receiver, message, 41, 0); });
    worker->start();
    // Events have to be processed while the worker runs. A plain wait() here would deadlock, each
    // thread waiting for the other.
    while (!worker->isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The answer is read and the thread object deleted only after the thread has ended.
    worker->wait();
    delete worker;
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(handledOn, QThread::currentThreadId());
}

TEST(CommandRouting, RangesAndFirstMatch)
{
    CMessageMap map;
    std::vector<UINT> calls;
    // Registered before the range that also contains 35114. The first match wins, so this command
    // records 1 and not its id.
    map.OnCommand(35114, [&calls] { calls.push_back(1); });
    map.OnCommandRange(35114, 35168, [&calls](UINT id) { calls.push_back(id); });
    EXPECT_TRUE(map.DispatchCommand(35114));
    // Both ends of the range belong to it: 35168 is taken, 35169 is not.
    EXPECT_TRUE(map.DispatchCommand(35168));
    EXPECT_TRUE(map.DispatchCommand(35120));
    EXPECT_FALSE(map.DispatchCommand(35169));
    EXPECT_EQ(calls, (std::vector<UINT>{1, 35168, 35120}));
    EXPECT_TRUE(map.HasCommandHandler(35150));
    EXPECT_FALSE(map.HasCommandHandler(35113));

    // Control handlers are found by notification code and control id together, so another code
    // from the same control finds nothing.
    map.OnControl(EN_CHANGE, 1001, [&calls] { calls.push_back(2); });
    EXPECT_TRUE(map.DispatchControl(EN_CHANGE, 1001));
    EXPECT_FALSE(map.DispatchControl(EN_KILLFOCUS, 1001));
    // No control handler exists for 35115; the click falls through to the command range registered
    // above.
    EXPECT_TRUE(map.DispatchControl(BN_CLICKED, 35115)) << "a click is a command";
}

// A handler that throws (a command, a control notification, a posted message) shows the error and
// the event loop goes on with the next event.
TEST(CommandRouting, ThrowingHandlersAreReportedAndTheLoopLivesOn)
{
    ScriptedMessageBoxes boxes;
    MessageReceiver receiver;
    const UINT message = RegisterWindowMessage(CString(u"UM_TEST_THROWS_{1}"));
    int after = 0;
    receiver.map.OnCommand(100, [] { throw _com_error(E_POINTER); });
    receiver.map.OnCommand(101, [] { throw std::runtime_error("style sheet gone"); });
    receiver.map.OnCommand(102, [] { AfxThrowUserException(); });
    receiver.map.OnControl(CBN_SELCHANGE, 103, [] { throw CInvalidArgException(); });
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    receiver.map.OnMessage(message, [](WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("from a message"); });
    receiver.map.OnMessage(WM_USER + 7, [&after](WPARAM, LPARAM) { ++after; return LRESULT(0); });

    // A handler that throws still counts as found, so the dispatch returns true and the exception
    // goes no further.
    EXPECT_TRUE(receiver.map.DispatchCommand(100));
    EXPECT_TRUE(receiver.map.DispatchCommand(101));
    EXPECT_TRUE(receiver.map.DispatchCommand(102));
    EXPECT_TRUE(receiver.map.DispatchControl(CBN_SELCHANGE, 103));
    PostMessage(&receiver, message);
    PostMessage(&receiver, WM_USER + 7);
    // Delivers both messages in the order they were posted. Qt does not support exceptions passing
    // through its event loop, so the first must be caught before the second can be counted.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(after, 1);
    // The user exception was reported where it was raised: nothing more is shown for it.
    ASSERT_EQ(boxes.asked.size(), 4) << boxes.asked.join(u'|').toStdString();
    EXPECT_EQ(boxes.asked[0], _com_error(E_POINTER).ErrorMessage().ToQString());
    EXPECT_EQ(boxes.asked[1], QStringLiteral("style sheet gone"));
    // This is the box of control 103, since command 102 added none. Five handlers threw and four
    // boxes are expected.
    EXPECT_FALSE(boxes.asked[2].isEmpty());
    EXPECT_EQ(boxes.asked[3], QStringLiteral("from a message"));
}

TEST(CommandRouting, UpdateHandlersSetMenuStates)
{
    QMenu menu;
    QAction* light = CreateCommandAction(CString(u"Light"), 33001, &menu);
    QAction* dark = CreateCommandAction(CString(u"Dark"), 33002, &menu);
    QAction* unhandled = CreateCommandAction(CString(u"Nothing"), 33010, &menu);
    menu.addAction(light);
    menu.addAction(dark);
    menu.addSeparator();
    QMenu* sub = menu.addMenu(QStringLiteral("More"));
    sub->addAction(unhandled);
    EXPECT_EQ(GetCommandId(dark), 33002u);

    CMessageMap map;
    int chosen = 33002;
    map.OnCommandRange(33001, 33003, [](UINT) {});
    // The choice is captured by reference, so changing it below is enough for the next update to
    // move the mark.
    map.OnUpdateCommandUIRange(33001, 33003, [&chosen](CCmdUI* ui) { ui->SetRadio(ui->m_nID == static_cast<UINT>(chosen)); });
    // The item without a handler sits in the submenu and ends up disabled, so the update goes down
    // into submenus as well.
    UpdateMenuCommands(&menu, map, true);
    EXPECT_FALSE(light->isChecked());
    EXPECT_TRUE(dark->isChecked());
    EXPECT_TRUE(light->isEnabled());
    EXPECT_FALSE(unhandled->isEnabled());

    chosen = 33001;
    UpdateMenuCommands(&menu, map, false);
    EXPECT_TRUE(light->isChecked());
    EXPECT_FALSE(dark->isChecked());
}

TEST(CommandRouting, IdleHandlersRunWhenTheLoopWaitsAndStopWithTheirOwner)
{
    int runs = 0;
    auto* owner = new QObject();
    RegisterIdleHandler(owner, [&runs] { ++runs; });
    // At least one run is asked for, not exactly one, because the loop may turn idle several times
    // while waiting.
    EXPECT_TRUE(test_support::WaitUntil([&runs] { return runs >= 1; }, QStringLiteral("an idle turn of the event loop")));
    delete owner;
    const int before = runs;
    // The handler writes to a local of this test through a reference, so it must be gone once its
    // owner is deleted.
    RunIdleHandlers();
    EXPECT_EQ(runs, before);

    QObject other;
    int otherRuns = 0;
    RegisterIdleHandler(&other, [&otherRuns] { ++otherRuns; });
    // The owner is still alive here, so the handler can only be stopped by the explicit call.
    UnregisterIdleHandler(&other);
    RunIdleHandlers();
    EXPECT_EQ(otherRuns, 0);
}

}  // namespace
