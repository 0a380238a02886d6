/*
 * Checks how the program tells whether it is the desktop's default editor and how it writes a
 * desktop entry of its own. RegisteredProgramName cuts an entry's file name down to the name
 * IsDefaultEditor decides by. UserDesktopEntry puts a program path and an icon into the shipped
 * entry, and DesktopExecProgram reads the path back out of it.
 */
#include <gtest/gtest.h>

#include "core/settings/association.h"

namespace vemora {
namespace {

TEST(Association, DefaultEditorByTheNameOfTheDesktopEntry)
{
    struct Row
    {
        const char *entry;
        const char *name;
        bool isDefault;
    };
    // The folder goes, the name is cut at its first dot and put in capitals:
    // "org.gnome.gedit.desktop" gives "ORG".
    const Row rows[] = {
        {"vemora.desktop\n", "VEMORA", true},
        {"Vemora.desktop", "VEMORA", true},
        {"/usr/share/applications/vemora.desktop", "VEMORA", true},
        {"org.gnome.gedit.desktop", "ORG", false},
        {"vemora-old.desktop", "VEMORA-OLD", false},
        {"", "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(RegisteredProgramName(row.entry), row.name);
        EXPECT_EQ(IsDefaultEditor(row.entry), row.isDefault);
    }
}

TEST(Association, ExecArgumentsAreQuotedAndReadBack)
{
    struct Row
    {
        const char *path;
        const char *argument;
    };
    // A blank forces quotes, and inside them the quote, backtick, dollar and backslash get a
    // backslash. "%" starts a field code in Exec, so it is doubled.
    const Row rows[] = {
        {"/usr/bin/vemora", "/usr/bin/vemora"},
        {"/home/me/my build/vemora", "\"/home/me/my build/vemora\""},
        {"/opt/$HOME/v\"a`b\\c", "\"/opt/\\$HOME/v\\\"a\\`b\\\\c\""},
        {"/opt/100%/vemora", "/opt/100%%/vemora"},
    };
    const std::string shipped = "[Desktop Entry]\nType=Application\nName=Vemora CSS editor\nExec=vemora %f\n"
                                "TryExec=vemora\nIcon=vemora\nMimeType=text/css;\n";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(DesktopExecArgument(row.path), row.argument);
        const std::string entry = UserDesktopEntry(shipped, row.path, "/data/vemora.svg");
        EXPECT_EQ(DesktopExecProgram(entry), row.path);
        EXPECT_NE(entry.find("\nIcon=/data/vemora.svg\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nMimeType=text/css;\n"), std::string::npos);
        EXPECT_NE(entry.find(" %f\n"), std::string::npos);
    }
    // In the file a backslash of a quoted argument is written four times.
    EXPECT_NE(UserDesktopEntry(shipped, "/a\\b", "").find("Exec=\"/a\\\\\\\\b\" %f"), std::string::npos);
    // An empty icon path keeps the shipped icon.
    EXPECT_NE(UserDesktopEntry(shipped, "/a", "").find("\nIcon=vemora\n"), std::string::npos);
    EXPECT_EQ(DesktopExecProgram("[Desktop Entry]\nName=x\n"), "");
}

} // namespace
} // namespace vemora
