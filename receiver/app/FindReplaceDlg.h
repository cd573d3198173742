#pragma once

#include <QDialog>

class CVetraView;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless Find and Replace dialogs of the edit view. They edit the view's find state, so
// Find Next (F3) repeats the last search after the dialog is closed.
class CFindReplaceDlg : public QDialog {
    Q_OBJECT

  public:
    CFindReplaceDlg(CVetraView* pView, bool bReplace, QWidget* parent = nullptr);

    bool IsReplace() const { return m_bReplace; }
    // Takes the current selection (a single line) as the text to find, as the dialog opens.
    void Prime();

    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

  private:
    void StoreState();
    void UpdateButtons();

    CVetraView* m_pView;
    bool m_bReplace;
    QLineEdit* m_pFind;
    QLineEdit* m_pReplace = nullptr;
    QCheckBox* m_pWord;
    QCheckBox* m_pCase;
    QRadioButton* m_pUp = nullptr;
    QPushButton* m_pFindNext;
    QPushButton* m_pReplaceButton = nullptr;
    QPushButton* m_pReplaceAll = nullptr;
};
