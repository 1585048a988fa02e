// Views through a stream: a dialog written whole reads back as the same
// views with the same fields, links, focus and data, and works as the
// original does.
#include "headless_app.h"

#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/frame.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/memo.h"
#include "tv/scrollbar.h"
#include "tv/stattext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

#pragma pack(push, 1)
struct Record {
    char name[16];
    ushort colour;
    ushort flags;
    ushort textLength;
    char text[40];
};
#pragma pack(pop)

// An input line with its label, radio buttons, check boxes, a memo with
// its scroll bar, and two buttons.
TDialog* makeDialog()
{
    auto* d = new TDialog(TRect(0, 0, 38, 13), "Stored");
    auto* name = new TInputLine(TRect(10, 1, 30, 2), sizeof Record::name);
    d->insert(name);
    d->insert(new TLabel(TRect(2, 1, 9, 2), "~N~ame", name));
    d->insert(new TRadioButtons(TRect(2, 3, 16, 5), new TSItem("~R~ed", new TSItem("~G~reen", nullptr))));
    d->insert(new TCheckBoxes(TRect(18, 3, 32, 5), new TSItem("~L~oud", new TSItem("~Q~uick", nullptr))));
    auto* bar = new TScrollBar(TRect(32, 6, 33, 9));
    d->insert(bar);
    d->insert(new TMemo(TRect(2, 6, 32, 9), nullptr, bar, nullptr, sizeof Record::text));
    d->insert(new TButton(TRect(4, 10, 14, 12), "~O~K", cmOK, bfDefault));
    d->insert(new TButton(TRect(16, 10, 26, 12), "C~a~ncel", cmCancel, bfNormal));
    d->selectNext(False);
    return d;
}

std::string bytesOf(TDialog* d)
{
    std::stringbuf buf;
    opstream os(&buf);
    os << d;
    EXPECT_TRUE(os.good());
    return buf.str();
}

TDialog* readBack(const std::string& bytes)
{
    std::stringbuf buf(bytes);
    ipstream is(&buf);
    TDialog* d = nullptr;
    is >> d;
    EXPECT_TRUE(is.good());
    return d;
}

std::vector<std::string> classesOf(TGroup* g)
{
    std::vector<std::string> names;
    for (int i = 1; i <= g->indexOf(g->last); ++i)
        names.push_back(typeid(*g->at(i)).name());
    return names;
}

std::string shown(HeadlessApp<>& t, TDialog* d)
{
    TProgram::deskTop->insert(d);
    d->drawView();
    std::string s = t.screen.dump();
    TProgram::deskTop->remove(d);
    return s;
}

} // namespace

TEST(ViewStream, ADialogReadsBackWholeAndWorks)
{
    HeadlessApp<> t{40, 16};
    TDialog* original = makeDialog();
    Record in{};
    std::strcpy(in.name, "Harbour news");
    in.colour = 1;
    in.flags = 2;
    in.textLength = 9;
    std::memcpy(in.text, "line one\n", 9);
    original->setData(&in);
    original->selectNext(False); // the radio buttons hold the focus
    const std::string bytes = bytesOf(original);

    TDialog* copy = readBack(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(classesOf(copy), classesOf(original));
    EXPECT_EQ(copy->getBounds(), original->getBounds());
    EXPECT_STREQ(copy->title, "Stored");
    EXPECT_EQ(copy->flags, original->flags);
    EXPECT_EQ(copy->palette, dpGrayDialog);
    EXPECT_EQ(copy->frame, copy->at(original->indexOf(original->frame)));
    EXPECT_EQ(copy->indexOf(copy->current), original->indexOf(original->current));
    EXPECT_EQ(copy->dataSize(), original->dataSize());
    TMemo* memo = nullptr;
    for (int i = 1; i <= copy->indexOf(copy->last) && !memo; ++i)
        memo = dynamic_cast<TMemo*>(copy->at(i));
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(memo->vScrollBar, nullptr);
    EXPECT_EQ(copy->indexOf(memo->vScrollBar), copy->indexOf(memo) + 1) << "the bar inserted just before it";
    Record out{};
    copy->getData(&out);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);

    // Written again, the copy gives the same bytes: nothing was lost.
    EXPECT_EQ(bytesOf(copy), bytes);
    // Drawn, it looks the same.
    EXPECT_EQ(shown(t, copy), shown(t, original));

    // The label's link survived: its hot key focuses the input line, and
    // the buttons still end the dialog with their commands.
    t.screen.key(kbAltN);
    t.screen.type("!");
    t.screen.key(kbAltO);
    EXPECT_EQ(TProgram::deskTop->execView(copy), cmOK);
    copy->getData(&out);
    EXPECT_STREQ(out.name, "!");

    TObject::destroy(copy);
    TObject::destroy(original);
}

TEST(ViewStream, ABrokenStreamGivesNoDialog)
{
    HeadlessApp<> t;
    TDialog* original = makeDialog();
    std::string bytes = bytesOf(original);
    TObject::destroy(original);

    for (size_t cut : {size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
        std::stringbuf buf(bytes.substr(0, cut));
        ipstream is(&buf);
        TDialog* d = nullptr;
        is >> d;
        EXPECT_EQ(d, nullptr) << "cut at " << cut;
        EXPECT_TRUE(is.fail());
    }
}
