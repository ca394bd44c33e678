// The status line (lblDetalle) is set and painted once per line of a
// rewrite, so its painting is the window's cost per line. This paints the
// label in its place: the same caption, centred and word-wrapped in the
// label's font, without what a QLabel repaint adds around it.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRawFont>

class QLabel;
class QPainter;

namespace morvane {

class StatusLinePainter : public QObject {
  public:
    // Paints `label` from now on; owned by the label.
    static void install(QLabel* label);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit StatusLinePainter(QLabel* label);
    void paint();
    void prepareFont();
    // A caption that fits on one line with room to spare, in characters the
    // font has, is drawn from its glyphs directly: no line breaking, no text
    // layout. Returns false for any other caption.
    bool paintOnOneLine(QPainter& painter, const QString& text);

    QLabel* label_;
    // The label's font, told to place the glyphs one by one: captions are
    // paths and project lines, which need no script shaping, and shaping
    // was most of the cost of a repaint.
    QFont unshaped_;
    QRawFont glyphs_;  // the same font's glyphs and advances
    bool fontReady_ = false;
    // Reused from one caption to the next.
    QList<quint32> glyphIndexes_;
    QList<QPointF> positions_;
    QGlyphRun glyphRun_;
};

}  // namespace morvane
