// The map frame window: edits edit the model, Load and Save Boundaries, the disabled projection.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <fstream>

#include "formats/ui/dialog_provider.h"
#include "positioning/ui/map_bnd_form.h"

using namespace tarvolin;
using namespace tarvolin::ui;

// Edits a MapFrame through its window and reads both sides, since each has to follow the other:
// typing changes the model, and setting the model changes the edits. Save writes the typed frame
// to a file, and Load has to bring it back after the model was overwritten.
TEST(MapBNDForm, EditsLoadAndSaveGoThroughTheModel) {
  ScopedScriptedDialogs dlg;
  QTemporaryDir dir;
  MapFrame frame;
  TMapBNDForm w(frame);
  EXPECT_EQ(w.windowTitle(), "MapBNDForm");
  EXPECT_EQ(w.statusmap->text(), "BND File");
  EXPECT_EQ(w.xmax->text(), "3178");
  EXPECT_FALSE(w.Projection->isEnabled());

  w.Top->setFocus();
  w.Top->selectAll();
  w.Top->insert("60.5");  // as typed: textEdited
  EXPECT_EQ(frame.Top, "60.5");

  const QString path = dir.path() + "/f.BND";
  dlg.file_answers.push_back({{path}, 1});
  w.SaveBoundaries1->trigger();
  ASSERT_EQ(dlg.file_requests.size(), 1);
  EXPECT_TRUE(dlg.file_requests[0].confirm_overwrite);
  EXPECT_TRUE(dlg.file_requests[0].filter.contains("*.BND;*.bnd"));
  EXPECT_EQ(w.statusmap->text(), "MBF File :" + path);

  // All eight values are replaced so that the 60.5 read back after Load can come from nowhere but
  // the file.
  frame.set_texts({"1", "0", "0", "1", "0", "9", "0", "9"});
  EXPECT_EQ(w.Top->text(), "1");
  dlg.file_answers.push_back({{path}, 1});
  w.LoadBNDFile1->trigger();
  EXPECT_EQ(w.Top->text(), "60.5");
  EXPECT_EQ(frame.xmax, "3178");

  // A broken file: a message naming it, the frame as it was.
  std::ofstream((dir.path() + "/bad.BND").toStdString()) << "1\n2\n";
  // Two values are too few for a frame of eight, and the failed load has to leave the earlier ones
  // standing.
  dlg.file_answers.push_back({{dir.path() + "/bad.BND"}, 1});
  w.LoadBNDFile1->trigger();
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].contains("bad.BND"));
  EXPECT_EQ(w.Top->text(), "60.5");

  w.show();
  w.Exit1->trigger();
  EXPECT_FALSE(w.isVisible());
}
