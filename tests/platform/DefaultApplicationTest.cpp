// The desktop's default-application lookup, run for real (xdg-mime of xdg-utils) in a
// desktop of the test's own making: what is registered, nothing, no tool, a tool that hangs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <vector>

#include "desktop/DefaultApplication.h"
#include "desktop/HelpEngine.h"
#include "platform/Application.h"

namespace vcl::test {
namespace {

using desktop::DefaultApplicationFor;
using desktop::HelpEngine;

// The desktop's folders pointed at an empty scratch desktop; the environment is put back.
struct DesktopLookup : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(desktop.isValid());
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
      const QString folder = desktop.filePath(name);
      ASSERT_TRUE(QDir().mkpath(folder));
      Set(name, folder);
    }
    // The MIME database itself stays the system's: the type of a file does not change.
    ASSERT_TRUE(QFile::link("/usr/share/mime", desktop.filePath("XDG_DATA_DIRS/mime")));
    // xdg-mime asks a desktop environment's own tool when it finds one running.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"}) {
      Set(name, QString());
    }
  }
  void TearDown() override {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->was_set) {
        qputenv(it->name, it->value);
      } else {
        qunsetenv(it->name);
      }
    }
  }

  void Set(const char* name, const QString& value) {
    saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value.toLocal8Bit());
    }
  }
  // A desktop entry that says it opens WinHelp files, as an installed viewer's would.
  void InstallViewer(const QString& id) {
    const QString folder = desktop.filePath("XDG_DATA_HOME/applications");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile entry(QDir(folder).filePath(id));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Test viewer\nExec=true %f\n"
        "MimeType=application/winhlp;\n");
  }
  // A folder on PATH holding only `script`, named xdg-mime, or nothing.
  void ReplacePath(const QByteArray& script) {
    const QString bin = desktop.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    if (!script.isEmpty()) {
      QFile tool(QDir(bin).filePath("xdg-mime"));
      ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
      tool.write(script);
      tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    Set("PATH", bin);
  }

  struct Saved {
    const char* name;
    bool was_set;
    QByteArray value;
  };
  QTemporaryDir desktop;
  std::vector<Saved> saved;
};

TEST_F(DesktopLookup, NamesTheRegisteredApplicationOrNone) {
  EXPECT_EQ(DefaultApplicationFor("application/winhlp"), QString());
  InstallViewer("velm-test-viewer.desktop");
  EXPECT_EQ(DefaultApplicationFor("application/winhlp"), "velm-test-viewer.desktop");
  EXPECT_EQ(DefaultApplicationFor("x-scheme-handler/http"), QString());
}

TEST_F(DesktopLookup, AMissingOrHangingToolMeansNone) {
  InstallViewer("velm-test-viewer.desktop");
  ReplacePath({});
  EXPECT_EQ(DefaultApplicationFor("application/winhlp"), QString());
  ReplacePath("#!/bin/sh\nexec /bin/sleep 60\n");
  EXPECT_EQ(DefaultApplicationFor("application/winhlp", 200), QString());
}

TEST_F(DesktopLookup, TheEngineHandsAFileToTheViewerTheDesktopNames) {
  QTemporaryDir folder;
  const QString saved_folder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  QFile help(folder.filePath("VELMLOOKUP.hlp"));
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.write("help");
  help.close();
  InstallViewer("velm-test-viewer.desktop");
  HelpEngine engine;  // with the desktop's own lookup
  std::vector<QUrl> opened;
  engine.open_url = [&](const QUrl& url) {
    opened.push_back(url);
    return true;
  };

  EXPECT_TRUE(engine.WinHelp("VELMLOOKUP.hlp", HELP_CONTENTS, 0));

  QDir::setCurrent(saved_folder);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toLocalFile(), QFileInfo(help).absoluteFilePath());
}

}  // namespace
}  // namespace vcl::test
