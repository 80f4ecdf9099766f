// Draws one page of the block-diagram document: the model's title, its blocks placed on their
// grid, the wires routed between them with their signs and labels, and the notes.
#pragma once

#include <string>

namespace ky {
struct TTSBlockDiagramPage;
}

namespace ky::blockdiagrams {

class TPdfPages;

// False with the reason when a text cannot be written in the document's encoding.
bool DrawDiagramPage(TPdfPages& pdf, const TTSBlockDiagramPage& page, std::string& error);

}  // namespace ky::blockdiagrams
