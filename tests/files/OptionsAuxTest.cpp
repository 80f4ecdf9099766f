/*
 * Sets a few scaling and equivalencing options, writes both groups into one text, changes the
 * options and loads the text to see them restored. The options are reached through static setters,
 * not through the case, so they are shared by the whole test program and the factory values go
 * back at the end.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/OptionsAux.h"
#include "options/ApplicationOptions.h"
#include "options/ScalingOptions.h"

namespace ky {
namespace options_aux_test {

// The scaling and equivalencing options written under their banners come back when the
// file is read.
TEST(OptionsAuxTest, ScalingAndEquivalencingOptionsRoundTrip) {
  RegisterAllOptionClasses();
  std::string message;
  TScaleOptions::setBGAGC(true);
  TScaleOptions::setScaleStartingPoint(1);
  ASSERT_TRUE(TEquivOptions::setEquivLineID("EQ", message)) << message;
  TOPFSystem ps("Options");
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(WriteScalingOptionsToAux(out, ps, error)) << error;
  ASSERT_TRUE(WriteEquivalencingOptionsToAux(out, ps, error)) << error;
  const std::string text = out.str();
  const std::string dashes = "//" + std::string(80, '-') + "\n";
  // Searching backwards from position 0 can match only at the very start, so the scaling banner
  // has to open the text.
  EXPECT_EQ(text.rfind(dashes + "// THE FOLLOWING ARE THE SYSTEM SCALING OPTIONS\n" + dashes, 0), 0U) << text;
  EXPECT_NE(text.find(dashes + "// THE FOLLOWING ARE THE SYSTEM EQUIVALENT OPTIONS\n" + dashes), std::string::npos);
  EXPECT_NE(text.find("DATA (Equiv_Options"), std::string::npos);

  // Each option is moved off its written value first; otherwise the checks after the load would
  // pass even if it did nothing.
  TScaleOptions::setBGAGC(false);
  TScaleOptions::setScaleStartingPoint(0);
  ASSERT_TRUE(TEquivOptions::setEquivLineID("99", message));
  TKyGenericDataModel* model = &ps;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr, {}, nullptr)) << error;
  EXPECT_TRUE(TScaleOptions::getBGAGC());
  EXPECT_EQ(TScaleOptions::getScaleStartingPoint(), 1);
  EXPECT_EQ(TEquivOptions::getEquivLineID(), "EQ");
  // An options class name that is not known makes the writer return false.
  EXPECT_FALSE(WriteOptionObjectsToAux(out, ps, "No_Such_Options", "X", error));

  TScaleOptions::setBGAGC(ScaleFactory.BGAGC);
  TScaleOptions::setScaleStartingPoint(ScaleFactory.ScaleStartingPoint);
  TEquivOptions::setEquivLineID(EquivFactorySettings.EquivLineID, message);
}

}  // namespace options_aux_test
}  // namespace ky
