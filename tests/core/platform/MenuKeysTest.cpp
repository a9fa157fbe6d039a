// Which menu shortcut a key press means, from what the keyboard's layout
// says of the key: the presses of a US, a German and a French keyboard.
#include "core/platform/QxMenuKeys.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

namespace {

// A key press as the tests describe it: the modifier keys held, the character typed, and the
// characters the layout puts on the key without and with Shift.
QxKeyPress press(int modifiers, int typed, int unshifted, int shifted)
{
    QxKeyPress p;
    p.modifiers = modifiers;
    p.typed = typed;
    p.unshifted = unshifted;
    p.shifted = shifted;
    return p;
}

} // namespace

TEST(MenuKeys, PressesMeanTheShortcutsTheirKeysShow)
{
    const int ctrl = wxMOD_CONTROL, ctrlShift = wxMOD_CONTROL | wxMOD_SHIFT;
    // The chart menu's shortcuts that name a digit, "+" or "-".
    const QxMenuKeys keys(std::vector<QxMenuKeys::Shortcut>{
        {ctrl, '1', 1010}, {ctrlShift, '1', 1015}, {ctrlShift, '9', 1014}, {ctrl, '+', 1018},
        {ctrl, '-', 1019}, {ctrl, '0', 1020}, {ctrlShift, '-', 1021}, {ctrlShift, '+', 1022}});
    // Each shortcut pairs a modifier set with a character and a command id; Shift is part of the
    // modifier set, so Ctrl+1 and Ctrl+Shift+1 lead to different commands.
    const int kpAdd = WXK_NUMPAD_ADD, kpSub = WXK_NUMPAD_SUBTRACT;
    struct Case {
        const char* what;
        QxKeyPress press;
        int command;
    };
    // The cases expect a press to find the shortcut with the same modifiers whose character is on
    // the pressed key: the French 1 key carries & and 1, so Ctrl on it means Ctrl+1, and the US =
    // key carries +, so it means Ctrl++. The German 0 key carries 0 and =, neither of them a plus,
    // so Ctrl+Shift on it gives wxID_NONE. Keypad plus and minus count as + and -, and an extra
    // Alt or a missing Ctrl matches nothing.
    const Case cases[] = {
        {"US Ctrl+1", press(ctrl, '1', '1', '!'), 1010},
        {"US Ctrl+Shift+1 types !", press(ctrlShift, '!', '1', '!'), 1015},
        {"German Ctrl+Shift+9 types )", press(ctrlShift, ')', '9', ')'), 1014},
        {"French Ctrl with the 1 key types &", press(ctrl, '&', '&', '1'), 1010},
        {"French Ctrl+Shift+1 types 1", press(ctrlShift, '1', '&', '1'), 1015},
        {"French Ctrl with the 0 key", press(ctrl, 0xE0, 0xE0, '0'), 1020},
        {"US Ctrl with the + key types =", press(ctrl, '=', '=', '+'), 1018},
        {"US Ctrl+Shift with the + key types +", press(ctrlShift, '+', '=', '+'), 1022},
        {"German Ctrl++ has its own key", press(ctrl, '+', '+', '*'), 1018},
        {"German Ctrl+Shift++ types *", press(ctrlShift, '*', '+', '*'), 1022},
        {"German Ctrl+Shift+0 types = but is no plus key", press(ctrlShift, '=', '0', '='), wxID_NONE},
        {"German Ctrl with the 0 key", press(ctrl, '0', '0', '='), 1020},
        {"keypad plus", press(ctrl, kpAdd, kpAdd, kpAdd), 1018},
        {"keypad plus with Shift", press(ctrlShift, kpAdd, kpAdd, kpAdd), 1022},
        {"Ctrl+-", press(ctrl, '-', '-', '_'), 1019},
        {"keypad minus", press(ctrl, kpSub, kpSub, kpSub), 1019},
        {"keypad minus with Shift", press(ctrlShift, kpSub, kpSub, kpSub), 1021},
        {"Ctrl+Shift+- types _", press(ctrlShift, '_', '-', '_'), 1021},
        {"French Ctrl with the - key", press(ctrl, '-', '-', '6'), 1019},
        {"French Ctrl+Shift with the - key types 6", press(ctrlShift, '6', '-', '6'), 1021},
        {"no Ctrl", press(0, '+', '+', '*'), wxID_NONE},
        {"Alt as well", press(ctrl | wxMOD_ALT, '1', '1', '!'), wxID_NONE},
        // Without a key map (the event's own code for everything) the
        // toolkit's US reading still works.
        {"no key map: Ctrl+=", press(ctrl, '=', '=', 0), 1018},
        {"no key map: Ctrl+Shift+1", press(ctrlShift, '1', '1', 0), 1015},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys.commandFor(c.press), c.command) << c.what;
}
