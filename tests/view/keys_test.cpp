// The key table: every row's key reaches its action or its command, no row
// hides another, and the menus and --help show every row that names itself.
#include "view/keys.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "view/menubar.h"

namespace {

// A modifier state the row's key acts with.
int heldFor(const KeyBinding& b) { return b.modifiers >= 0 ? b.modifiers : 0; }

TEST(KeyTable, EveryKeyReachesItsActionOrCommand) {
    for (int i = 0; i < keyBindingCount; ++i) {
        const KeyBinding& b = keyBindings[i];
        SCOPED_TRACE(i);
        if (b.action) {
            EXPECT_EQ(b.action, keyAction(b.special, b.key, heldFor(b)));
            EXPECT_EQ(b.action, keyActionAlways(b.special, b.key));
            EXPECT_EQ(0, keyCommand(b.special, b.key, heldFor(b))) << "a command would take it first";
        }
        if (b.command) {
            EXPECT_EQ(b.command, keyCommand(b.special, b.key, b.modifiers));
        }
        if (b.modifiers == withoutCtrlAlt) {
            EXPECT_EQ(nullptr, keyAction(b.special, b.key, GLUT_ACTIVE_CTRL));
            EXPECT_EQ(nullptr, keyAction(b.special, b.key, GLUT_ACTIVE_ALT));
        }
        if (b.modifiers == anyModifiers && b.action) {
            EXPECT_EQ(b.action, keyAction(b.special, b.key, GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT | GLUT_ACTIVE_SHIFT));
        }
    }
}

TEST(KeyTable, NoRowBindsAKeyAnotherAlreadyBinds) {
    for (int i = 0; i < keyBindingCount; ++i)
        for (int j = i + 1; j < keyBindingCount; ++j) {
            const KeyBinding& a = keyBindings[i];
            const KeyBinding& b = keyBindings[j];
            if (a.key == 0 || !(a.action || a.command)) continue;
            SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
            const bool sameModifiers = a.modifiers == b.modifiers || a.modifiers == anyModifiers ||
                                       b.modifiers == anyModifiers;
            EXPECT_FALSE(a.special == b.special && a.key == b.key && sameModifiers && (b.action || b.command));
        }
}

TEST(KeyTable, MenusShowEveryRowThatHasAMenuText) {
    for (int m : {menuFile, menuView}) {
        ASSERT_EQ(menuBindingCount(m), menuRowCount(m));
        ASSERT_LE(menuRowCount(m), maxMenuRows);
        for (int i = 0; i < menuBindingCount(m); ++i) {
            const KeyBinding& b = menuBinding(m, i);
            const MenuRow& row = menuRow(m, i);
            SCOPED_TRACE(b.menuText ? b.menuText : "separator");
            EXPECT_EQ(b.menuText, row.text);
            if (!b.menuText) continue;
            EXPECT_NE(nullptr, b.accelerator);
            EXPECT_STREQ(b.accelerator, row.accelerator);
            EXPECT_TRUE(b.action || b.command) << "an item does something";
            const MenuChoiceKind kind = b.command ? choiceCommand : b.special ? choiceSpecialKey : choiceKey;
            EXPECT_EQ(kind, row.choice.kind);
            EXPECT_EQ(b.command ? b.command : b.key, row.choice.value);
        }
    }
}

TEST(KeyTable, HelpListsEveryRowThatNamesItself) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(nullptr, out);
    writeKeyHelp(out);
    std::rewind(out);
    std::string help;
    for (int c; (c = std::fgetc(out)) != EOF;) help += static_cast<char>(c);
    std::fclose(out);
    for (int i = 0; i < keyBindingCount; ++i) {
        const KeyBinding& b = keyBindings[i];
        if (!b.helpKeys) continue;
        SCOPED_TRACE(b.helpKeys);
        EXPECT_NE(std::string::npos, help.find("  " + std::string(b.helpKeys) + " ")) << help;
        ASSERT_NE(nullptr, b.help);
        const std::string firstLine = std::string(b.help).substr(0, std::string(b.help).find('\n'));
        EXPECT_NE(std::string::npos, help.find(firstLine));
    }
}

}  // namespace
