#pragma once
// Texts shown outside a message box that a screen reader must speak when
// they say something new, wherever the focus is: the result of a run, the
// gateway not answering.

class QLabel;

// Makes `label` a notification for a screen reader, named by its whole
// text (also where the label shows it cut): it is spoken when it is shown
// and each time Announce is called for it.
void MakeAnnouncing(QLabel *label);
// Speaks what `label` says now, unless it is hidden.
void Announce(QLabel *label);
