/*
 * Sets up the modeless Find or Replace dialog over a CVetraView. The constructor builds Replace's
 * extra field and buttons, or Find's direction choice, and fills every control from the view's
 * m_find. Each button first copies the controls back into m_find through StoreState and then asks
 * the view to find or replace with it, so the view keeps the last search after the dialog closes.
 * Prime fills the search field from the selection as the dialog opens.
 */
#include "FindReplaceDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "VetraView.h"

CFindReplaceDlg::CFindReplaceDlg(CVetraView* pView, bool bReplace, QWidget* parent)
    : QDialog(parent), m_pView(pView), m_bReplace(bReplace) {
    setWindowTitle(bReplace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);

    auto* fields = new QGridLayout;
    m_pFind = new QLineEdit(this);
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findLabel->setBuddy(m_pFind);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_pFind, 0, 1);
    if (bReplace) {
        m_pReplace = new QLineEdit(this);
        auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
        replaceLabel->setBuddy(m_pReplace);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_pReplace, 1, 1);
    }
    m_pWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_pCase = new QCheckBox(QStringLiteral("Match &case"), this);

    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(m_pWord);
    checks->addWidget(m_pCase);
    options->addLayout(checks);
    // Only Find gets a direction group. Replace leaves m_pUp null, and the null checks further on
    // depend on that.
    if (!bReplace) {
        auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
        m_pUp = new QRadioButton(QStringLiteral("&Up"), direction);
        auto* down = new QRadioButton(QStringLiteral("&Down"), direction);
        // Down starts checked. Both buttons share the group box, so they exclude each other, and
        // the stored direction below can switch the pair to Up.
        down->setChecked(true);
        auto* directionLayout = new QHBoxLayout(direction);
        directionLayout->addWidget(m_pUp);
        directionLayout->addWidget(down);
        options->addWidget(direction);
    }

    auto* buttons = new QVBoxLayout;
    m_pFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_pFindNext->setDefault(true);
    buttons->addWidget(m_pFindNext);
    connect(m_pFindNext, &QPushButton::clicked, this, &CFindReplaceDlg::OnFindNext);
    if (bReplace) {
        m_pReplaceButton = new QPushButton(QStringLiteral("&Replace"), this);
        m_pReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
        buttons->addWidget(m_pReplaceButton);
        buttons->addWidget(m_pReplaceAll);
        connect(m_pReplaceButton, &QPushButton::clicked, this, &CFindReplaceDlg::OnReplace);
        connect(m_pReplaceAll, &QPushButton::clicked, this, &CFindReplaceDlg::OnReplaceAll);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    const CFindState& find = m_pView->m_find;
    m_pFind->setText(find.strFind);
    if (m_pReplace) m_pReplace->setText(find.strReplace);
    m_pWord->setChecked(find.bWord);
    m_pCase->setChecked(find.bCase);
    if (m_pUp) m_pUp->setChecked(!find.bNext);
    connect(m_pFind, &QLineEdit::textChanged, this, &CFindReplaceDlg::UpdateButtons);
    // Called once here because textChanged fires only on later edits. With an empty saved search,
    // the action buttons start disabled.
    UpdateButtons();
}

void CFindReplaceDlg::Prime() {
    const QString selected = m_pView->textCursor().selectedText();
    // A selection spanning lines holds QChar::ParagraphSeparator in selectedText. Such a selection
    // is skipped, and the field keeps the text restored from m_find.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        m_pFind->setText(selected);
    // Selecting the whole field lets the user type over the primed text straight away.
    m_pFind->selectAll();
    m_pFind->setFocus();
}

// Every button handler calls this before the view acts, because the view reads only m_find and
// never the dialog's controls.
void CFindReplaceDlg::StoreState() {
    CFindState& find = m_pView->m_find;
    find.strFind = m_pFind->text();
    if (m_pReplace) find.strReplace = m_pReplace->text();
    find.bWord = m_pWord->isChecked();
    find.bCase = m_pCase->isChecked();
    // Replace always searches down.
    find.bNext = m_pUp == nullptr || !m_pUp->isChecked();
}

void CFindReplaceDlg::UpdateButtons() {
    // An empty search text disables every action button, so these buttons never ask the view to
    // look for an empty string.
    const bool bAny = !m_pFind->text().isEmpty();
    m_pFindNext->setEnabled(bAny);
    if (m_pReplaceButton) m_pReplaceButton->setEnabled(bAny);
    if (m_pReplaceAll) m_pReplaceAll->setEnabled(bAny);
}

void CFindReplaceDlg::OnFindNext() {
    StoreState();
    m_pView->FindText(m_pView->m_find);
}

void CFindReplaceDlg::OnReplace() {
    StoreState();
    m_pView->ReplaceSel(m_pView->m_find);
}

void CFindReplaceDlg::OnReplaceAll() {
    StoreState();
    m_pView->ReplaceAll(m_pView->m_find);
}
