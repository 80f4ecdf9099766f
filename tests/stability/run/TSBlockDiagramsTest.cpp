// The pages of the block-diagram document: one for every model type the engine runs, found by
// its upper-cased object type name, and a diagram that holds every parameter of its model
// exactly once; the reader of diagram texts refuses what it cannot draw, naming the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/StringClass.h"
#include "stability/engine/EngineObject.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/TSBlockDiagrams.h"
#include "stability/run/TSEngineClassRegistry.h"

namespace ky {
namespace ts_block_diagrams_test {

// Builds the pages afresh on each call. A failed build is reported with EXPECT, since ASSERT needs
// a void function; the caller's test is then marked failed but still receives whatever pages were
// filled in.
std::vector<TTSBlockDiagramPage> Pages() {
  RegisterStabilityRecords();
  std::vector<TTSBlockDiagramPage> pages;
  std::string error;
  EXPECT_TRUE(BuildTSBlockDiagramPages(pages, error)) << error;
  return pages;
}

TEST(TSBlockDiagramsTest, EveryEngineModelHasAPageNamedByItsTypesObjectName) {
  RegisterStabilityRecords();
  // Has to stay alive as long as byDestination, whose values point into this vector.
  const std::vector<TTSBlockDiagramPage> pages = Pages();
  std::map<std::string, const TTSBlockDiagramPage*> byDestination;
  for (const TTSBlockDiagramPage& page : pages)
    EXPECT_TRUE(byDestination.emplace(page.Destination, &page).second) << page.Destination << " twice";
  // Every record type whose engine class the engine registers has its page, under its object
  // type name upper-cased; the others have none.
  for (const TTSModelClass* cls : ListTSModelClasses()) {
    const std::string& engine = cls->TxDynamicModelObjectClass();
    // Compares the text of the class names, because engine is a std::string; two equal names at
    // different addresses still match.
    const bool runs = std::any_of(TxEngineModelClasses().begin(), TxEngineModelClasses().end(),
                                  [&](const auto& entry) { return engine == entry.first; });
    const std::string destination = AsciiUpperText(cls->objectName());
    SCOPED_TRACE(destination);
    // ASSERT rather than EXPECT: indexing the map below with a missing key would insert a null
    // page pointer and then dereference it.
    ASSERT_EQ(byDestination.count(destination), runs ? 1U : 0U);
    if (!runs) continue;
    EXPECT_EQ(byDestination[destination]->ModelClass, cls);
  }
  // The loop derives its keys from objectName() just as it looks them up, so two names written out
  // in full pin down the actual form of a destination.
  EXPECT_EQ(byDestination.count("MACHINEMODEL_GENROU"), 1U);
  EXPECT_EQ(byDestination.count("GOVERNOR_TGOV1"), 1U);
}

TEST(TSBlockDiagramsTest, EveryDiagramHoldsEachParameterOfItsModelOnce) {
  int drawn = 0;
  for (const TTSBlockDiagramPage& page : Pages()) {
    SCOPED_TRACE(page.Destination);
    // Both lists are copied and sorted, so order does not matter but repetition does: K, K, T
    // against K, T fails, where a comparison of sets would pass.
    std::vector<std::string> named = page.Diagram.NamedParameters();
    std::vector<std::string> held = page.Parameters;
    std::sort(named.begin(), named.end());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(named, held);
    // An outline is held to the parameter check alone; the rules on notes and wires below apply to
    // drawn diagrams.
    if (page.Diagram.Outline) continue;
    ++drawn;
    // Time constants and gains sit in blocks, not in notes.
    for (const TTxDiagramNote& note : page.Diagram.Notes) {
      const std::string upper = AsciiUpperText(note.Parameter);
      // "Ta" becomes "TA" and counts as a time constant, so a note on it fails unless the note has
      // text of its own. A one-letter name such as "K" is exempt through the size test, and TRATE
      // by name.
      const bool timeOrGain = upper.size() >= 2 && (upper[0] == 'T' || upper[0] == 'K') && upper != "TRATE";
      EXPECT_FALSE(timeOrGain && note.Text.empty()) << note.Parameter;
    }
    // A drawn diagram flows from its inputs to its outputs: every block but an input is fed
    // and every block but an output feeds another.
    std::set<std::string> fed, feeding;
    // Collects the blocks at each end of the wires; as sets, they hold a block once however many
    // wires meet it.
    for (const TTxDiagramWire& w : page.Diagram.Wires) {
      fed.insert(w.To);
      feeding.insert(w.From);
    }
    int inputs = 0, outputs = 0;
    for (const TTxDiagramBlock& b : page.Diagram.Blocks) {
      // The comparison adds 1 when true and 0 when false.
      inputs += b.Kind == TTxBlockKind::Input;
      outputs += b.Kind == TTxBlockKind::Output;
      EXPECT_TRUE(b.Kind == TTxBlockKind::Input || fed.count(b.Id)) << b.Id << " is fed by no wire";
      EXPECT_TRUE(b.Kind == TTxBlockKind::Output || feeding.count(b.Id)) << b.Id << " feeds no block";
    }
    // Without these two counts, a diagram with no blocks at all would pass the loop above.
    EXPECT_GT(inputs, 0);
    EXPECT_GT(outputs, 0);
  }
  // Fails if every page were an outline, in which case none of the flow checks would have run.
  EXPECT_GT(drawn, 0);
}

TEST(TSBlockDiagramsTest, TheCommonModelsAreDrawnBlockByBlock) {
  const std::set<std::string> wanted = {"MACHINEMODEL_GENROU", "EXCITER_EXST1_PTI", "GOVERNOR_TGOV1",
                                        "STABILIZER_IEEEST"};
  std::set<std::string> found;
  for (const TTSBlockDiagramPage& page : Pages()) {
    if (!wanted.count(page.Destination)) continue;
    found.insert(page.Destination);
    EXPECT_FALSE(page.Diagram.Outline) << page.Destination;
  }
  // A wanted page that does not exist is never met in the loop, so only this comparison reveals
  // it.
  EXPECT_EQ(found, wanted);
}

TEST(TSBlockDiagramsTest, TheReaderTurnsKeysIntoTheTransferFunctionsTheyName) {
  TTxBlockDiagram d;
  std::string error;
  // One text covers the block kinds, the optional keys, a comment after #, a chain, single wires
  // with and without sign and label, and a note. The expectations below are traced from it.
  ASSERT_TRUE(ReadTxBlockDiagram("in v 0 0 \"VT\"\n"
                                 "lag a 1 0 K=KA T=TA hi=VRMAX lo=VRMIN nw   # the regulator\n"
                                 "leadlag b 2 0 TA=TC TB=TB\n"
                                 "washout f 2 1 K=KF T=TF flip\n"
                                 "gain g 3 0 inv=R\n"
                                 "int i 4 0 T=TW\n"
                                 "fn s 4 1 \"SE(EFD)\" uses=E1,SE1\n"
                                 "out o 5 0 \"EFD\"\n"
                                 "chain v a b g i o\n"
                                 "wire i f - \"EFD\"\n"
                                 "wire f a\n"
                                 "wire i s\n"
                                 "wire s a\n"
                                 "note TRATE \"turbine rating\"\n",
                                 d, error))
      << error;
  const TTxDiagramBlock* a = d.Find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Numerator, "KA");
  EXPECT_EQ(a->Denominator, "1 + sTA");
  EXPECT_EQ(a->High, "VRMAX");
  EXPECT_TRUE(a->NonWindup);
  // The limits count as parameters of the block along with K and T, in the order K, T, hi, lo.
  EXPECT_EQ(a->Parameters, (std::vector<std::string>{"KA", "TA", "VRMAX", "VRMIN"}));
  EXPECT_EQ(d.Find("b")->Numerator, "1 + sTC");
  EXPECT_EQ(d.Find("b")->Denominator, "1 + sTB");
  EXPECT_EQ(d.Find("f")->Numerator, "sKF");
  EXPECT_TRUE(d.Find("f")->Flipped);
  EXPECT_EQ(d.Find("g")->Numerator, "1");
  // inv= puts the parameter under the fraction bar, so a gain with inv=R and no K reads 1/R.
  EXPECT_EQ(d.Find("g")->Denominator, "R");
  EXPECT_EQ(d.Find("i")->Denominator, "sTW");
  EXPECT_EQ(d.Find("s")->Text, "SE(EFD)");
  // The chain of six blocks gives five wires (v-a, a-b, b-g, g-i, i-o) and the four wire lines
  // follow, 9 in all. Index 5 is therefore the first single wire, i to f.
  ASSERT_EQ(d.Wires.size(), 9U);
  EXPECT_EQ(d.Wires[5].Sign, '-');
  EXPECT_EQ(d.Wires[5].Label, "EFD");
  // KA, TA, VRMAX, VRMIN, TC, TB, KF, TF, R, TW, E1, SE1 and the note's TRATE make 13. Quoted
  // labels such as "VT" and "EFD" are not parameters.
  EXPECT_EQ(d.NamedParameters().size(), 13U);
}

TEST(TSBlockDiagramsTest, TheReaderRefusesWhatItCannotDrawNamingTheLine) {
  // Errors in a line's own words carry its number, counted from 1. The two about a wire's ends, an
  // absent block or a wrong direction, name the wire instead.
  const struct {
    const char* Text;
    const char* Error;
  } cases[] = {
      {"in a 0 0\nblob b 1 0", "line 2: \"blob\" is no block kind"},
      {"in a 0 0\nin a 1 0", "line 2: a is named twice"},
      {"gain g x 0 K=K", "line 1: the column and the row of g are no place"},
      {"gain g 1 0 Q=K", "line 1: \"Q\" is no key"},
      {"gain g 1 0 K=", "line 1: \"K=\" is no key=value"},
      {"fn f 1 0 \"open", "line 1: a quote is not closed"},
      {"in a 0 0\nwire a b", "the wire a > b joins a block that is not there"},
      {"in a 0 0\nin b 1 0\nwire a b", "the wire a > b runs into an input or out of an output"},
      {"in a 0 0\nout b 1 0\nwire a b *", "line 3: \"*\" is no sign"},
      {"note K", "line 1: a note names a parameter and its text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // A fresh diagram and error text for each case, so that nothing left by the previous one can
    // satisfy the comparison.
    TTxBlockDiagram d;
    std::string error;
    EXPECT_FALSE(ReadTxBlockDiagram(c.Text, d, error));
    EXPECT_EQ(error, c.Error);
  }
}

}  // namespace ts_block_diagrams_test
}  // namespace ky
