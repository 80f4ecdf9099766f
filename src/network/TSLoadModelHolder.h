// The load model lists (load characteristics and load relays) that a load, a bus, an owner,
// a zone or an area keeps, made on first use. The lists and their records are the
// transient-stability records' (stability/records/TSModelLists.h); an element holds them
// through this small owner so that its header needs no more than a name.
#pragma once

#include <memory>

namespace ky {

struct TTSLoadModelLists;

struct TTSLoadModelListsDeleter {
  void operator()(TTSLoadModelLists* lists) const;
};
using TTSLoadModelListsHolder = std::unique_ptr<TTSLoadModelLists, TTSLoadModelListsDeleter>;

// The holder's lists, made when it holds none.
TTSLoadModelLists& TSLoadModelListsOf(TTSLoadModelListsHolder& holder);

}  // namespace ky
