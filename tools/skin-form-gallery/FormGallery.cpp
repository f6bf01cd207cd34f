/*
 * Answers the events of the gallery's controls: each handler checks which control or command the
 * event came from, updates the form's members and reports in the title through say. Controls are
 * told apart by comparing the sender's address with the members, except the row buttons, which are
 * not members and are known by the start of their id. The entries added in on_menu_init carry the
 * command names that on_command later compares.
 */
#include "tools/skin-form-gallery/FormGallery.h"

#include "skin/GridEvent.h"
#include "skin/MenuItem.h"

#include "platform/user/windows.h"

#include <algorithm>
#include <string>

using namespace skinner;

namespace {

std::u16string number(int n)
{
    std::string digits = std::to_string(n);
    // Widening char by char is enough because to_string yields only ASCII digits and a minus sign.
    return std::u16string(digits.begin(), digits.end());
}

}

FormGallery::FormGallery(Properties* properties)
    : Form(nullptr, properties, u"Gallery", nullptr)
    , title(this, u"frmTitle")
    , hello(this, u"btnHello")
    , loud(this, u"chkLoud")
    , logo(this, u"picLogo")
    , level(this, u"pbLevel", Control::NORMAL)
    , volume(this, u"sldVolume", Control::NORMAL)
    , rows(this, u"pnlRows")
    , rows_bar(this, u"sbRows")
    , name(this, u"edName")
    , names(this, u"grdNames", { u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon" })
    , menu(this, u"menu", Control::NO_SKIN)
    , clear(this, u"cmdClear", u"Clear", 0, u"#smartphone_ok#")
    , more(this, u"cmdMore", u"Menu", 1, u"#smartphone_menu#")
{
    SetWindowTextW(hwnd(), u"Control gallery");
    relayout();
}

FormGallery::~FormGallery() = default;

void FormGallery::on_click(Control* sender, const MouseEvent&)
{
    if (sender == &hello) {
        ++hellos;
        // One click gives 0.1 and ten give 1.0; min holds the bar there while hellos keeps
        // counting.
        level.set_value(std::min(1.0, hellos / 10.0));
        say(u"Hello " + number(hellos));
    } else if (sender == &loud) {
        say(loud.is_checked() ? u"Loud on" : u"Loud off");
    } else if (sender && sender->id().rfind(u"btnRow", 0) == 0) {
        // Searching backwards from position 0 can match only at the start, so btnRow is tested as
        // a prefix.
        say(u"Pressed " + sender->id());
    }
}

void FormGallery::on_track(Control* sender, double position)
{
    // A slider moves only when the form says so.
    if (sender != &volume)
        return;
    volume.set_value(position);
    // Adding 0.5 before the cast rounds to the nearest percent: 0.426 becomes 43.1, then 43.
    say(u"Volume " + number(int(position * 100 + 0.5)));
}

void FormGallery::on_scroll(Control* sender)
{
    if (sender == &rows_bar)
        say(u"Row " + number(rows_bar.position()));
}

void FormGallery::on_command(const std::u16string& command)
{
    if (command == u"cmdClear") {
        name.set_text(u"");
        say(u"Cleared");
    } else if (command == u"About") {
        say(u"Every control of the skin engine");
    } else if (command == u"Exit") {
        close();
    }
}

void FormGallery::on_menu_init(MenuItem& menu_item)
{
    if (menu_item.command != u"cmdMore")
        return;
    menu_item.add(MenuItem(u"About", u"About"));
    menu_item.add(MenuItem(u"Exit", u"Exit"));
}

void FormGallery::on_item_click(Control* sender, const GridEvent& event)
{
    // The range check comes first because names.name indexes its vector unchecked.
    if (sender == &names && event.row >= 0 && event.row < names.row_count())
        say(u"Chose " + names.name(event.row));
}
