/*
 * Turns header presses and box drags into a list of grouped columns, then sorts and groups the
 * grid by it. The event filter catches a press on a column header and creates a box that takes
 * over the mouse; GroupBox passes its events back to the picGroup_ methods, which share one drag
 * state in m_drag. A finished drag or a click ends in LayoutGroups(true), which orders the entries
 * by box position and has ApplyGrouping bring the grid in line. After that, group i sits in grid
 * column i, which the click and paint code relies on.
 */
#include "core/grid/VSFlexGroup.h"

#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t GroupHint[] = u" 拖放列标题到这个区域以进行分组显示 ";

} // namespace

GroupBox::GroupBox(VSFlexGroup *owner, int index)
    : QWidget(owner)
    , m_owner(owner)
    , m_index(index)
{
    setObjectName(u"picGroup"_s);
    // Escape reaches a box only while it has the keyboard focus, so a press has to give it the
    // focus.
    setFocusPolicy(Qt::ClickFocus);
    hide();
}

void GroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_owner->picGroup_Paint(this, painter);
}

void GroupBox::mousePressEvent(QMouseEvent *event)
{
    m_owner->picGroup_MouseDown(this, event->button(), event->position().toPoint());
}

void GroupBox::mouseMoveEvent(QMouseEvent *event)
{
    m_owner->picGroup_MouseMove(this, event->position().toPoint());
}

void GroupBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A box made from a header press holds an explicit mouse grab, which has to end before the box
    // may be removed.
    releaseMouse();
    // Asked before picGroup_MouseUp, which clears the pressed flag that the answer depends on.
    const bool click = m_owner->pendingClick(this);
    QPointer<GroupBox> self(this);
    m_owner->picGroup_MouseUp(this, event->position().toPoint());
    if (click && self)
        m_owner->picGroup_Click(this);
}

void GroupBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        m_owner->picGroup_KeyPress(this, 27);
    else
        QWidget::keyPressEvent(event);
}

VSFlexGroup::VSFlexGroup(QWidget *parent)
    : QWidget(parent)
    , fg(new VSFlexGrid(this))
    , Label1(new QLabel(this))
{
    setObjectName(u"VSFlexGroup"_s);
    fg->setObjectName(u"fg"_s);
    Label1->setObjectName(u"Label1"_s);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setStyleSheet(u"color: white; background: transparent;"_s);
    // The label lies across the bar and is raised on each resize, so presses have to pass through
    // it to reach the boxes.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);

    QFont barFont(u"Tahoma"_s);
    barFont.setPointSizeF(8.25);
    setFont(barFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    setPalette(pal);
    setAutoFillBackground(true);

    m_template = new GroupBox(this, 0);
    m_template->tag = 0;
    QFont boxFont = m_template->font();
    boxFont.setFamily(fg->font().family());
    m_template->setFont(boxFont);
    m_template->resize(m_template->width(), fg->headerHeightPixels());
    // The template takes index 0 and stays out of m_groups; boxes made from headers count from 1.
    ++m_boxCounter;

    // A header view gets its mouse events through its viewport, so a filter on the header itself
    // would miss the presses.
    fg->horizontalHeader()->viewport()->installEventFilter(this);
    connect(fg, &VSFlexGrid::DblClick, this, &VSFlexGroup::DblClick);
    connect(fg, &VSFlexGrid::SelChange, this, &VSFlexGroup::SelChange);
    LayoutGroups(false);
}

VSFlexGroup::~VSFlexGroup() = default;

void VSFlexGroup::Update()
{
    LayoutGroups(true);
}

QString VSFlexGroup::Caption() const
{
    return Label1->text();
}

void VSFlexGroup::setCaption(const QString &caption)
{
    Label1->setText(caption);
}

QString VSFlexGroup::groupCaption(int position) const
{
    return position >= 0 && position < groupCount() ? m_groups[position].caption : QString();
}

GroupBox *VSFlexGroup::groupBox(int position) const
{
    return position >= 0 && position < groupCount() ? m_groups[position].box.data() : nullptr;
}

// One group or none takes two header heights, and each further group adds half a height for the
// stepped boxes: with a 20-pixel header, three groups give 40 + 20 = 60.
int VSFlexGroup::barHeight() const
{
    const int rh = fg->headerHeightPixels();
    return 2 * rh + std::max(0, groupCount() - 1) * rh / 2;
}

int VSFlexGroup::positionOf(const GroupBox *box) const
{
    for (int i = 0; i < groupCount(); ++i)
        if (m_groups[i].box == box)
            return i;
    return -1;
}

// Compares the captions in row 0 exactly and returns the leftmost match, or -1. Of two columns
// with the same caption, the right one is not found.
int VSFlexGroup::FindColumnByCaption(const QString &caption) const
{
    if (fg->Rows() == 0)
        return -1;
    for (int c = 0; c < fg->Cols(); ++c)
        if (fg->TextMatrix(0, c) == caption)
            return c;
    return -1;
}

// Makes the box at the press, before it is known whether a click or a drag follows;
// picGroup_MouseUp settles that. False leaves the press to the header.
bool VSFlexGroup::fg_BeforeMouseDown(
    Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos)
{
    if (button != Qt::LeftButton
        || (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (fg->FixedRows() == 0 || fg->rowAtPoint(pos) != 0)
        return false;
    const int col = fg->colAtPoint(pos);
    if (col < 0)
        return false;
    // At least one column stays ungrouped: with four columns, a third group is accepted and a
    // fourth is not.
    if (groupCount() >= fg->Cols() - 1)
        return false;
    const QString caption = fg->TextMatrix(0, col);
    // The caption is the key that ties a group to its column, so two groups with one caption would
    // resolve to the same column.
    for (const Entry &e : std::as_const(m_groups))
        if (e.caption == caption) {
            QApplication::beep();
            return true;
        }

    auto *box = new GroupBox(this, m_boxCounter++);
    box->tag = groupCount();
    box->caption = caption;
    m_groups.append({box, caption});

    const int rh = fg->headerHeightPixels();
    QFont boxFont = box->font();
    boxFont.setFamily(fg->font().family());
    box->setFont(boxFont);
    const int width = QFontMetrics(boxFont).horizontalAdvance(caption) + 2 * rh;
    box->setGeometry(fg->x() + fg->colLeftPixels(col), fg->y(), width, rh * 11 / 10);
    box->raise();

    m_drag = {};
    m_drag.pressed = true;
    // Counts as moved from the start, so that even a release on the spot goes through the drop
    // handling. The start of -1 marks a box that has no earlier place in the bar.
    m_drag.moved = true;
    m_drag.start = {-1, -1};
    // The pointer's offset inside the box. The box's top is the grid's top, so the y value needs
    // no conversion.
    m_drag.grab = {pos.x() + fg->x() - box->x(), pos.y()};

    box->show();
    box->update();
    box->setFocus();
    // The press went to the header's viewport, which would otherwise receive the moves and the
    // release as well.
    box->grabMouse();
    return true;
}

void VSFlexGroup::picGroup_MouseDown(GroupBox *box, Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::LeftButton)
        return;
    m_drag = {};
    m_drag.pressed = true;
    m_drag.moved = false;
    m_drag.grab = pos;
    m_drag.start = box->pos();
    box->raise();
}

void VSFlexGroup::picGroup_MouseMove(GroupBox *box, const QPoint &pos)
{
    if (!m_drag.pressed)
        return;
    // 100 twips are five points; a smaller movement still counts as a click. Once set, moved stays
    // set, even if the box returns to its start.
    const int threshold = twipsToPixels(100);
    if (!m_drag.moved
        && (std::abs(pos.x() - m_drag.grab.x()) > threshold
            || std::abs(pos.y() - m_drag.grab.y()) > threshold))
        m_drag.moved = true;
    if (!m_drag.moved)
        return;
    const QPoint inBar = box->pos() + pos;
    int left = std::max(0, inBar.x() - m_drag.grab.x());
    int top = std::max(0, inBar.y() - m_drag.grab.y());
    left = std::min(left, width() - box->width());
    top = std::min(top, height() - box->height());
    // The box stops at the grid's top edge while the pointer may go further down, which is why
    // picGroup_MouseUp tests the pointer and not the box.
    top = std::min(top, fg->y());
    box->move(left, top);
}

bool VSFlexGroup::pendingClick(const GroupBox *box) const
{
    return m_drag.pressed && !m_drag.moved && !m_drag.cancelled && m_drag.start.x() >= 0
        && positionOf(box) >= 0;
}

void VSFlexGroup::picGroup_MouseUp(GroupBox *box, const QPoint &pos)
{
    if (m_drag.pressed && m_drag.moved) {
        // ApplyGrouping puts back the redraw state it finds, here false, so the grid stays frozen
        // until the whole drop is done.
        fg->setRedraw(false);
        const QPoint pointer = box->pos() + pos;
        if (pointer.y() > fg->y()) {
            // Dropped on the grid: the column goes back among the others.
            const int position = positionOf(box);
            const int c = FindColumnByCaption(box->caption);
            const int m = fg->colAtPoint(pointer - fg->pos());
            // A plain click on a header ends here: the new box is released over its own column,
            // the sort direction flips and the box goes away again. Over another column, the
            // dropped column takes that column's place.
            if (c >= 0 && m == c)
                fg->setColSort(c,
                    fg->ColSort(c) == GridSort::Ascending ? GridSort::Descending
                                                          : GridSort::Ascending);
            else if (c >= 0 && m >= 0)
                fg->setColPosition(c, m);
            if (position >= 0)
                RemoveGroup(position);
        }
        // Needed for a drop inside the bar too, where the box's new left edge decides the nesting
        // order.
        LayoutGroups(true);
        fg->setRedraw(true);
    }
    m_drag.pressed = false;
}

void VSFlexGroup::picGroup_Click(GroupBox *box)
{
    const int position = positionOf(box);
    if (position < 0)
        return;
    // The group's position serves as the column number, because ApplyGrouping has moved the
    // grouped columns to the front.
    fg->setColSort(position,
        fg->ColSort(position) == GridSort::Descending ? GridSort::Ascending : GridSort::Descending);
    LayoutGroups(true);
}

void VSFlexGroup::picGroup_KeyPress(GroupBox *box, int keyCode)
{
    if (keyCode != 27 || !m_drag.pressed)
        return;
    if (m_drag.moved) {
        // A box fresh from a header is discarded together with its group; one that was already in
        // the bar returns to where the drag began.
        if (m_drag.start.x() < 0) {
            box->releaseMouse();
            const int position = positionOf(box);
            if (position >= 0)
                RemoveGroup(position);
            LayoutGroups(false);
        } else {
            box->move(m_drag.start);
        }
    }
    // With pressed cleared, the button release that follows finds neither a drop to settle nor a
    // click.
    m_drag.pressed = false;
    m_drag.cancelled = true;
}

void VSFlexGroup::RemoveGroup(int position)
{
    if (position < 0 || position >= groupCount())
        return;
    GroupBox *box = m_groups[position].box;
    m_groups.removeAt(position);
    for (int i = 0; i < groupCount(); ++i)
        if (m_groups[i].box)
            m_groups[i].box->tag = i;
    if (box && box != m_template) {
        // The call can come from the box's own mouse or key handler, so the box has to outlive
        // that handler.
        box->hide();
        box->deleteLater();
    }
}

void VSFlexGroup::LayoutGroups(bool applyGrouping)
{
    const int rh = fg->headerHeightPixels();
    const int bar = barHeight();
    fg->setGeometry(0, bar, width(), std::max(0, height() - bar));

    // Boxes take the order of their left edges.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < groupCount(); ++i) {
            if (m_groups[i].box && m_groups[i + 1].box
                && m_groups[i].box->x() > m_groups[i + 1].box->x()) {
                // Swapping on a strictly greater edge leaves boxes with equal edges in their order
                // and lets the loop end.
                m_groups.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
    // Boxes step down to the right. With a 20-pixel header and a first box 80 wide, the first
    // stands at (10, 10) and the second at (96, 20).
    int x = rh / 2, y = rh / 2;
    for (int i = 0; i < groupCount(); ++i) {
        GroupBox *box = m_groups[i].box;
        if (!box)
            continue;
        box->tag = i;
        box->move(x, y);
        x += box->width() + rh / 3;
        y += rh / 2;
    }
    for (const Entry &e : std::as_const(m_groups))
        if (e.box)
            e.box->update();
    update();
    if (applyGrouping) {
        ApplyGrouping();
        // The direction marker depends on the sort and the hidden columns, which ApplyGrouping may
        // just have changed.
        for (const Entry &e : std::as_const(m_groups))
            if (e.box)
                e.box->update();
    }
}

void VSFlexGroup::ApplyGrouping()
{
    const bool redraw = fg->Redraw();
    fg->setRedraw(false);
    // Group rows from the last run have to go before the sort, or they would be sorted among the
    // data rows.
    fg->RemoveGroupRows();
    // A group whose column the host no longer fills goes away with its box.
    for (int i = groupCount() - 1; i >= 0; --i)
        if (FindColumnByCaption(m_groups[i].caption) < 0)
            RemoveGroup(i);
    const int n = groupCount();
    // Working upwards keeps the columns already placed: group captions differ, so the match for
    // group i lies at i or further right. Columns A B C D with groups D, B become D A B C, then D
    // B A C.
    for (int i = 0; i < n; ++i)
        fg->setColPosition(FindColumnByCaption(m_groups[i].caption), i);
    for (int c = 0; c < fg->Cols(); ++c) {
        if (c < n) {
            fg->setColHidden(c, true);
            // A direction chosen earlier is kept; an unsorted column starts ascending.
            if (fg->ColSort(c) == GridSort::None)
                fg->setColSort(c, GridSort::Ascending);
        } else {
            // Brings back columns that have left the bar, but also shows any column behind the
            // groups that other code had hidden.
            fg->setColHidden(c, false);
        }
    }
    if (fg->Rows() > fg->FixedRows()) {
        // The sort comes first because GroupRows works on the rows in their sorted order.
        fg->Sort();
        if (n > 0) {
            fg->GroupRows(n, n, palette().color(QPalette::Button));
            fg->AutoSize(n);
        }
    }
    fg->setRedraw(redraw);
    if (n != groupCount())
        LayoutGroups(false);
}

void VSFlexGroup::picGroup_Paint(GroupBox *box, QPainter &painter)
{
    const int w = box->width(), h = box->height();
    const QBrush face = box->palette().brush(QPalette::Button);
    qDrawWinButton(&painter, box->rect(), box->palette(), false, &face);
    painter.setFont(box->font());
    painter.setPen(box->palette().color(QPalette::ButtonText));
    const QFontMetrics fm(box->font());
    // Dividing by 2.5 instead of 2 sets the text slightly above the middle: a 24-pixel box with
    // 14-pixel text starts it at 4, not 5.
    const int top = int((h - fm.height()) / 2.5);
    painter.drawText(QRect(fm.horizontalAdvance(u' '), top, w, fm.height()),
        Qt::AlignLeft | Qt::AlignTop, box->caption);

    const int position = positionOf(box);
    // Until the grouping is applied, the column at this position may be a different one, so a box
    // still being dragged in from a header normally shows no marker.
    if (position < 0 || position >= fg->Cols() || !fg->isColumnHidden(position))
        return;
    // The marker is a third of the box high. For h = 24 the band runs from 8 to 16 and the
    // triangle from w - 16 to w - 8; descending puts the apex at 8, pointing up, and ascending at
    // 16, pointing down.
    const double f = h / 3.0;
    const double bandTop = (h - f) / 2, bandBottom = (h + f) / 2;
    const QPointF left(w - 2 * f, 0), right(w - f, 0);
    const QColor shadow = box->palette().color(QPalette::Dark);
    const QColor light = box->palette().color(QPalette::Light);
    const bool descending = fg->ColSort(position) == GridSort::Descending;
    const double apexY = descending ? bandTop : bandBottom;
    const double baseY = descending ? bandBottom : bandTop;
    const QPointF apex(w - 1.5 * f, apexY);
    // Filled, so that the direction reads on any button colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    const QPointF triangle[] = {QPointF(left.x(), baseY), QPointF(right.x(), baseY), apex};
    painter.drawPolygon(triangle, 3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(descending ? light : shadow);
    painter.drawLine(QPointF(left.x(), baseY), QPointF(right.x(), baseY));
    painter.setPen(shadow);
    painter.drawLine(QPointF(left.x(), baseY), apex);
    painter.setPen(light);
    painter.drawLine(QPointF(right.x(), baseY), apex);
}

void VSFlexGroup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int rh = fg->headerHeightPixels();
    if (groupCount() == 0) {
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.setFont(font());
        painter.drawText(QRect(rh / 2, rh / 2, width(), rh * 2), Qt::AlignLeft | Qt::AlignTop,
            QString::fromUtf16(GroupHint));
        return;
    }
    painter.setPen(Qt::black);
    for (int i = 0; i < groupCount(); ++i) {
        const GroupBox *box = m_groups[i].box;
        if (!box)
            continue;
        painter.drawRect(box->geometry().adjusted(-1, -1, 0, 0));
        if (i + 1 < groupCount() && m_groups[i + 1].box) {
            const QRect next = m_groups[i + 1].box->geometry();
            // Draws the elbow joining two boxes. With a 20-pixel header and the next box at (96,
            // 20), it runs left from (96, 33) to (83, 33), then up to (83, 29), where it ends
            // beneath the previous box.
            const int y = next.top() + 2 * rh / 3;
            const int x = next.left() - 2 * rh / 3;
            painter.drawLine(next.left(), y, x, y);
            painter.drawLine(x, y, x, next.top() + rh / 2 - 1);
        }
    }
}

void VSFlexGroup::resizeEvent(QResizeEvent *)
{
    // A new size affects the geometry alone, so the rows are not sorted and grouped again.
    LayoutGroups(false);
    Label1->setGeometry(0, twipsToPixels(128), std::max(0, width() - twipsToPixels(100)),
        Label1->sizeHint().height());
    Label1->raise();
}

bool VSFlexGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fg->horizontalHeader()->viewport()
        && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A press on the border between two headers resizes the column.
        QHeaderView *header = fg->horizontalHeader();
        const int x = me->position().toPoint().x();
        const int section = header->logicalIndexAt(x);
        if (section >= 0) {
            const int left = header->sectionViewportPosition(section);
            const int right = left + header->sectionSize(section);
            // The three pixels at either edge stay with the header: in a section from 100 to 180,
            // a press at 103 goes to the header and one at 104 may start a group.
            if (x - left <= 3 || right - x <= 3)
                return QWidget::eventFilter(watched, event);
        }
        const QPoint inGrid = header->viewport()->mapTo(fg, me->position().toPoint());
        // Consuming the press keeps the header from starting its own handling while the new box
        // holds the mouse.
        if (fg_BeforeMouseDown(me->button(), me->modifiers(), inGrid))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
