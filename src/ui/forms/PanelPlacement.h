// A form shown as a part of another window: it becomes a plain child widget that fills a
// panel of that window.
#pragma once

class QWidget;

namespace ky {

// The form loses its frame and caption bar and fills the panel: the panel's layout takes it
// (stretched in a box layout), or a column without margins is made for it.
void KyPlaceFormInPanel(QWidget& form, QWidget& panel);

}  // namespace ky
