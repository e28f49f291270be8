// The colours of the screen's words, by what they are for. Every screen
// picks its colours by role, so a role keeps one look everywhere and the
// tests name the same roles the program draws with.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

enum class Role : uint8_t {
  Normal,      // the default: frames, table rows, lists, prompts, answers
  Heading,     // headings, labels, key lines under a screen
  Menu,        // the menu bar, pull-downs and their items, the O marks
  MenuBar,     // the highlight bar of a pull-down, the cursor cell of the settings
  Field,       // the cell or field where the user types
  FieldBlank,  // the blanks marking out an empty text field
  Cursor,      // the line or button under the cursor in a list
  Notice,      // notices and some prompt headings
  Warning,     // typed odds well below their estimate
  Emphasis,    // a value picked out in a list: an estimate above the odds, a backed side
  Hit,         // a pools sign that came true
  Miss,        // a pools sign that did not
  Title,       // the help screen's title and section names
  HomeMark,    // the home team just chosen in the numbered team list
  AwayMark,    // the away team just chosen there
};

struct RoleColors {
  Role role;
  int16_t background;  // 0..7
  int16_t foreground;  // 0..15
};

// One line a role, in the order of Role.
inline constexpr std::array<RoleColors, 15> kRoleColors = {{
    {Role::Normal, 0, 15},     // white on black
    {Role::Heading, 0, 11},    // light cyan on black
    {Role::Menu, 0, 11},       // light cyan on black
    {Role::MenuBar, 5, 11},    // light cyan on magenta
    {Role::Field, 5, 15},      // white on magenta
    {Role::FieldBlank, 5, 10}, // light green on magenta
    {Role::Cursor, 5, 15},     // white on magenta
    {Role::Notice, 0, 13},     // light magenta on black
    {Role::Warning, 0, 12},    // light red on black
    {Role::Emphasis, 0, 11},   // light cyan on black
    {Role::Hit, 0, 10},        // light green on black
    {Role::Miss, 0, 12},       // light red on black
    {Role::Title, 0, 14},      // yellow on black
    {Role::HomeMark, 5, 15},   // white on magenta
    {Role::AwayMark, 3, 15},   // white on cyan
}};

constexpr bool RolesInOrder() {
  for (std::size_t i = 0; i < kRoleColors.size(); ++i)
    if (kRoleColors[i].role != static_cast<Role>(i)) return false;
  return true;
}
static_assert(RolesInOrder(), "kRoleColors lists the roles in the order of Role");

constexpr const RoleColors& ColorsOf(Role role) { return kRoleColors[static_cast<std::size_t>(role)]; }

// The attribute byte a role writes with: background * 16 + foreground.
constexpr uint8_t AttrOf(Role role) {
  return static_cast<uint8_t>(ColorsOf(role).background * 16 + ColorsOf(role).foreground);
}
