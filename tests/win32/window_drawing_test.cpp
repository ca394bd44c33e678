// How Form1 on Win32 looks and takes the keyboard, read from the screen and
// from the running program: the labels never cover the text boxes under
// them, the title bar's icon is in colour at every DPI, the project list
// never scrolls sideways and the keyboard reaches its entries.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "form1_fixture.h"
#include "screen_pixels.h"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;

std::string hex(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

class Form1Drawing : public Form1AtDpi {
  protected:
    // The window as first shown, painted and with the focus in List1.
    void startPainted() {
        start();
        ASSERT_TRUE(waitUntil([&] { return focus() == control("List1"); }));
        ::RedrawWindow(form_, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
    }
};

TEST_P(Form1Drawing, LabelsNeverCoverTheTopBorderOfTheirTextBoxes) {
    startPainted();
    const std::pair<int, const char*> pairs[] = {{0, "TxtBuscar"}, {1, "TxtReemplazar"}};
    for (const auto& [label, boxName] : pairs) {
        SCOPED_TRACE(boxName);
        HWND box = control(boxName);
        // The label painted last, as when a box that covered it goes away.
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ::RedrawWindow(control("Label1", label), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        std::this_thread::sleep_for(200ms);

        const RECT r = screenRect(box);
        const ScreenPixels top({r.left, r.top, r.right, r.top + 1});
        ASSERT_GT(top.width(), 0);
        // The border's colour where no label is near, at the box's right end.
        const COLORREF border = top.at(top.width() - 2, 0);
        EXPECT_NE(border, ::GetSysColor(COLOR_BTNFACE)) << "no border at the right end";
        int missing = 0, firstMissing = -1;
        for (int x = 1; x < top.width() - 1; ++x) {
            if (top.at(x, 0) == border) continue;
            ++missing;
            if (firstMissing < 0) firstMissing = x;
        }
        EXPECT_EQ(missing, 0) << "the top border is missing for " << missing << " px from x "
                              << firstMissing << " (there " << hex(top.at(firstMissing, 0))
                              << ", border " << hex(border) << ")";
    }
}

// The small icon that Wine draws at the left of the title bar: in colour
// (the picture's yellow shows), not the black and white image.
TEST_P(Form1Drawing, TitleBarIconIsInColour) {
    startPainted();
    std::this_thread::sleep_for(200ms);
    RECT client{};
    ::GetClientRect(form_, &client);
    ::MapWindowPoints(form_, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT window = screenRect(form_);
    // The title bar's left part, as wide as it is high, from the frame in.
    const int frame = client.left - window.left;
    const int captionHeight = client.top - window.top;
    const ScreenPixels icon(
        {window.left, window.top, window.left + frame + captionHeight, client.top});
    int yellow = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const COLORREF c = icon.at(x, y);
            if (GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 100) ++yellow;
        }
    }
    EXPECT_GT(yellow, 0) << "the title bar shows no colour icon";
}

INSTANTIATE_TEST_SUITE_P(Displays, Form1Drawing, ::testing::ValuesIn(kDisplays), dpiCaseName);

class Form1ProjectList : public Form1Test {
  protected:
    LONG listStyle() { return ::GetWindowLongW(control("List1"), GWL_STYLE); }
    int focusedEntry() {
        return static_cast<int>(::SendMessageW(control("List1"), LVM_GETNEXTITEM,
                                               static_cast<WPARAM>(-1), LVNI_FOCUSED));
    }
    void postKey(HWND target, WORD key) {
        const LPARAM data = 1 | (static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
        ::PostMessageW(target, WM_KEYDOWN, key, data);
        ::PostMessageW(target, WM_KEYUP, key, data | (1 << 30) | (static_cast<LPARAM>(1) << 31));
    }
    // Tab into List1 from the control before it in the order, as a user does.
    void tabIntoTheList() {
        HWND last = control("CmdInvertir");
        press(last);  // a click leaves the focus on the button
        ASSERT_TRUE(waitUntil([&] { return focus() == last; }));
        postKey(last, VK_TAB);
        ASSERT_TRUE(waitUntil([&] { return focus() == control("List1"); }))
            << "Tab from CmdInvertir did not reach List1";
    }
};

TEST_F(Form1ProjectList, TwentyProjectsNeverScrollSideways) {
    // Names of every length, two of them far longer than the list is wide.
    for (int i = 0; i < 20; ++i) {
        std::string name = "Proyecto" + std::to_string(i);
        if (i % 7 == 3) name += std::string(120, 'x');
        writeProject(name + ".vbp", "Type=Exe\r\n");
    }
    start();
    openProjects(20);
    HWND list = control("List1");
    ASSERT_TRUE(waitUntil([&] { return (listStyle() & WS_VSCROLL) != 0; }, 5s))
        << "20 entries need the vertical scroll bar";
    EXPECT_EQ(listStyle() & WS_HSCROLL, 0) << "List1 scrolls sideways";
    RECT client{};
    ::GetClientRect(list, &client);
    EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), client.right);
    // Each entry is still its whole path, however it is shown.
    for (int i = 0; i < list1().count(); ++i) {
        const std::wstring text = list1().text(i);
        EXPECT_EQ(text.rfind(projects_.wstring(), 0), 0u) << utf8(text);
        EXPECT_EQ(text.substr(text.size() - 4), L".vbp") << utf8(text);
    }
}

TEST_F(Form1ProjectList, SpaceAfterTabIntoTheListMarksItsFocusedEntry) {
    for (const char* name : {"a.vbp", "b.vbp", "c.vbp"}) writeProject(name, "Type=Exe\r\n");
    start();
    openProjects(3);
    tabIntoTheList();
    EXPECT_EQ(focusedEntry(), 0) << "no entry has the focus after Tab";
    postKey(control("List1"), VK_SPACE);
    ASSERT_TRUE(waitUntil([&] { return list1().checked(0); }, 10s)) << "Space marked nothing";
    EXPECT_FALSE(list1().checked(1));

    // The entry that had the focus keeps it when the list gets it back.
    postKey(control("List1"), VK_DOWN);
    postKey(control("List1"), VK_DOWN);
    ASSERT_TRUE(waitUntil([&] { return focusedEntry() == 2; }, 10s));
    tabIntoTheList();
    EXPECT_EQ(focusedEntry(), 2);
    postKey(control("List1"), VK_SPACE);
    ASSERT_TRUE(waitUntil([&] { return list1().checked(2); }, 10s));
    EXPECT_TRUE(list1().checked(0));
    EXPECT_FALSE(list1().checked(1));
}

}  // namespace
}  // namespace morvane::test
