#include "app/qt/status_line.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace morvane {

namespace {

// Characters drawn one glyph each, left to right, with no shaping in any
// font: printable ASCII and the printable Latin-1 letters and signs. The soft
// hyphen is left out (the layout hides or shows it by where the line breaks).
bool oneGlyphEach(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f) continue;
        if (u >= 0xa0 && u <= 0xff && u != 0xad) continue;
        return false;
    }
    return true;
}

// Positions as the text layout keeps them: in whole 64ths of a pixel,
// truncated.
qreal toSixtyFourths(qreal v) {
    return static_cast<qreal>(static_cast<int>(v * 64.0)) / 64.0;
}

}  // namespace

void StatusLinePainter::install(QLabel* label) {
    label->installEventFilter(new StatusLinePainter(label));
}

StatusLinePainter::StatusLinePainter(QLabel* label) : QObject(label), label_(label) {
    // The label paints its whole rectangle itself, so a repaint of it does
    // not first paint the window behind it.
    label_->setAttribute(Qt::WA_OpaquePaintEvent);
}

bool StatusLinePainter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != label_) return false;
    if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish) {
        fontReady_ = false;
    } else if (event->type() == QEvent::Paint) {
        paint();
        return true;
    }
    return false;
}

void StatusLinePainter::prepareFont() {
    fontReady_ = true;
    unshaped_ = label_->font();
    unshaped_.setStyleStrategy(
        QFont::StyleStrategy(unshaped_.styleStrategy() | QFont::PreferNoShaping));
    // The glyphs and advances are the same whether or not shaping is
    // preferred; the label's own font has them loaded already.
    glyphs_ = QRawFont::fromFont(label_->font());
    glyphRun_ = QGlyphRun();
    glyphRun_.setRawFont(glyphs_);
}

void StatusLinePainter::paint() {
    if (!fontReady_) prepareFont();
    QPainter painter(label_);
    painter.fillRect(label_->rect(), label_->palette().brush(label_->backgroundRole()));
    const QString& text = label_->text();
    if (text.isEmpty() || paintOnOneLine(painter, text)) return;
    painter.setFont(unshaped_);
    int flags = static_cast<int>(label_->alignment());
    if (label_->wordWrap()) flags |= Qt::TextWordWrap;
    flags |= text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    label_->style()->drawItemText(&painter, label_->contentsRect(), flags, label_->palette(),
                                  label_->isEnabled(), text, label_->foregroundRole());
}

bool StatusLinePainter::paintOnOneLine(QPainter& painter, const QString& text) {
    if (!glyphs_.isValid() || !label_->isEnabled() || label_->alignment() != Qt::AlignCenter ||
        text.size() > 1000 || !oneGlyphEach(text))
        return false;
    const QRect r = label_->contentsRect();
    int n = static_cast<int>(text.size());
    glyphIndexes_.resize(n);
    if (!glyphs_.glyphIndexesForChars(text.constData(), n, glyphIndexes_.data(), &n) ||
        n != text.size())
        return false;
    for (const quint32 g : glyphIndexes_) {
        if (g == 0) return false;  // not in this font: the layout would find another
    }
    positions_.resize(n);
    if (!glyphs_.advancesForGlyphIndexes(glyphIndexes_.constData(), positions_.data(), n))
        return false;

    // Pen positions along the line; the line is centred on its whole
    // advance, spaces at either end included, as the layout centres it.
    qreal x = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF step = positions_[i];
        positions_[i] = QPointF(x, 0);
        x += step.x();
    }
    const qreal advance = x;
    // Wider than the line with less than two ems to spare, or taller than the
    // label: left to the layout, which knows where such lines break.
    const qreal height = glyphs_.ascent() + glyphs_.descent();
    if (x + 2 * glyphs_.pixelSize() >= r.width() || height > r.height()) return false;

    // The line's top-left corner as the layout places a single centred line.
    const qreal left = toSixtyFourths(r.x() + (r.width() - advance) / 2);
    const qreal top = toSixtyFourths(r.y() + (r.height() - height) / 2);
    glyphRun_.setGlyphIndexes(glyphIndexes_);
    glyphRun_.setPositions(positions_);
    painter.setPen(QPen(label_->palette().brush(label_->foregroundRole()), painter.pen().widthF()));
    painter.drawGlyphRun(QPointF(left, top + glyphs_.ascent()), glyphRun_);
    return true;
}

}  // namespace morvane
