// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible tree as a web page mirrors it, built from the real window: what a browser's
// screen reader is handed must be what AT-SPI hands a desktop reader.

#include "ui/controls/accessible.h"
#include "ui/window/a11y_mirror.h"
#include "ui/window/app.h"
#include "ui/window/u_frmMain.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Only role, name and text are copied, so comparing two of these says nothing about rectangles,
// descriptions or focus; tests reach those through the nodes.
struct Seen {
    std::string role, name, text;
    bool operator==(const Seen&) const = default;
};

// Walks depth first, a parent before its children, and appends to both vectors in step, so the
// same index in each means the same element. The stored pointers lead into the tree passed in and
// last only as long as it does.
void Flatten(const MirrorNode& n, std::vector<Seen>& out, std::vector<const MirrorNode*>& nodes) {
    out.push_back({n.role.toStdString(), n.name.toStdString(), n.text.toStdString()});
    nodes.push_back(&n);
    for (const MirrorNode& c : n.children)
        Flatten(c, out, nodes);
}

class Mirror : public testing::Test {
protected:
    // A failed assertion here ends the setup before the tree is built, and GoogleTest then skips
    // the test body.
    void SetUp() override {
        InstallNumAccessibility();
        form = std::make_unique<TForm1>();
        ShowMainWindow(*form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        Build();
    }
    // The tree is a snapshot, so call this again after changing the form. Assigning the new tree
    // replaces the nodes that earlier pointers lead to: fetch anything got from Find anew
    // afterwards.
    void Build() {
        seen.clear();
        nodes.clear();
        tree = BuildMirror(QAccessible::queryAccessibleInterface(form.get()), &focused);
        Flatten(tree, seen, nodes);
    }
    // Returns the first match in tree order, or null. A name shared by several elements, such as
    // "Beregn!", yields only the first.
    const MirrorNode* Find(const std::string& role, const std::string& name) const {
        for (const MirrorNode* n : nodes)
            if (n->role.toStdString() == role && n->name.toStdString() == name)
                return n;
        return nullptr;
    }

    std::unique_ptr<TForm1> form;
    MirrorNode tree;
    QAccessible::Id focused = 0;
    std::vector<Seen> seen;
    std::vector<const MirrorNode*> nodes;
};

TEST_F(Mirror, HoldsEveryControlWithItsRoleNameAndText) {
    // Order matters, as entries are compared by index. The results follow from the fields shown:
    // 3.720 / 3.680 = 1.010869565, which reads 1.01086957.
    const std::vector<Seen> expected = {
        {"group", "Fra trådareal til tråddiameter", ""},
        {"textbox", "Trådareal mm²", "1.5"},
        {"button", "Beregn!", "Beregn!"},
        {"", "Diameter", "Diameter 1.4 mm"},
        {"group", "Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)", ""},
        {"textbox", "Frekvens MHz", "7.100"},
        {"textbox", "Tråddiameter mm", "1.4"},
        {"button", "Beregn!", "Beregn!"},
        {"", "Avstand", "Avstand 76.1 mm"},
        {"group", "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)",
         ""},
        {"textbox", "Impedans ohm", "50.0"},
        {"textbox", "Frekvens aktivt element (F1) MHz", "3.680"},
        {"textbox", "Frekvens ekstra resonator (F2) MHz", "3.720"},
        {"button", "Beregn!", "Beregn!"},
        {"", "Avstand", "Avstand 178.8 mm"},
        {"", "F2/F1", "F2/F1 1.01086957"},
        {"button", "Avslutt", "Avslutt"},
    };
    std::vector<Seen> controls;
    // rfind with position 0 tests for a prefix. Only an element with no role whose text starts
    // with "Husk" is dropped; any other unexpected element stays and makes the sizes differ.
    for (const Seen& s : seen)
        if (!s.role.empty() || s.text.rfind("Husk", 0) != 0)
            controls.push_back(s);
    controls.erase(controls.begin()); // the window itself
    EXPECT_EQ(controls.size(), expected.size());
    // The size check above does not stop the test, so the shorter length bounds the index.
    for (size_t i = 0; i < std::min(controls.size(), expected.size()); ++i)
        EXPECT_EQ(controls[i], expected[i]) << "at " << i << ": " << controls[i].role << " "
                                            << controls[i].name << " / " << controls[i].text;
    // The note is read as its text, and the raised "2" is nowhere.
    bool note = false;
    for (const Seen& s : seen) {
        note = note || s.text.rfind("Husk at avstanden beregnes", 0) == 0;
        EXPECT_NE(s.text, "2");
    }
    EXPECT_TRUE(note);
}

// Each element lies over its control: a field's over the field, inside its group's.
TEST_F(Mirror, LiesOverItsControl) {
    const MirrorNode* f2 = Find("textbox", "Frekvens ekstra resonator (F2) MHz");
    const MirrorNode* group = Find(
        "group", "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)");
    ASSERT_TRUE(f2 && group);
    // The mirror's rectangles are in screen coordinates, hence the mapping of the field's corner.
    const QRect field(form->nioF2->mapToGlobal(QPoint(0, 0)), form->nioF2->size());
    EXPECT_EQ(f2->rect, field);
    EXPECT_TRUE(group->rect.contains(f2->rect));
}

// The first button has the focus at start; a Beregn! tells its result in its description.
TEST_F(Mirror, FollowsFocusAndTellsResults) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The tree from SetUp may predate activation, so the focus is read afresh.
    Build();
    EXPECT_EQ(focused, QAccessible::uniqueId(QAccessible::queryAccessibleInterface(form->Button2)));
    // An area of 3 gives a diameter of sqrt(4 * 3 / pi) = 1.954, told as 2.0.
    form->nioKvadrat->SetText(QStringLiteral("3"));
    form->Button2->click();
    Build();
    bool told = false;
    for (const MirrorNode* n : nodes)
        told = told || (n->role == "button" && n->description == "Diameter 2.0 mm");
    EXPECT_TRUE(told);
}

// Static text maps to an empty role, which is why the result lines are expected without one.
TEST(MirrorRoles, StandForQtsRoles) {
    EXPECT_EQ(AriaRole(QAccessible::EditableText), "textbox");
    EXPECT_EQ(AriaRole(QAccessible::Button), "button");
    EXPECT_EQ(AriaRole(QAccessible::Grouping), "group");
    EXPECT_EQ(AriaRole(QAccessible::AlertMessage), "alertdialog");
    EXPECT_EQ(AriaRole(QAccessible::StaticText), "");
}

} // namespace
