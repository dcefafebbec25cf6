#pragma once

#include "KV.FrmDialog.h"
#include "KV.Localizador.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <functional>

#include <QAbstractItemView>
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Localizar": the user picks one of the list's shown columns, types a text, and the list's
// current row moves to the first match. It searches through the list's model when that model
// is an IKVLocalizador (a paged list then looks in the whole list in the database), else in
// the rows the model holds. OK closes only after a match.
class TKVFrmDBLocate : public TKVfrmDialog
{
    Q_OBJECT
public:
    explicit TKVFrmDBLocate(QAbstractItemView* grade, QWidget* parent = nullptr);

    // The field to preselect (trimmed, case ignored) and the text to start with.
    void SetDefaultFieldLocate(const QString& campo) { FDefaultFieldLocate = campo; }
    void SetInitialValue(const QString& texto) { FInitialValue = texto; }

    // Runs the search; then depois, and Localizado, with whether the list stands on a match
    // (messages otherwise). A list read off the window's thread answers once its read is over.
    void Localizar(std::function<void(bool achou)> depois);
    // The same; true when the list stands on a match at once.
    bool Localizar();
    void btnOKClick() override;

    QComboBox* cbFields() const { return FcbFields; }
    QLineEdit* dbeLocalizar() const { return FdbeLocalizar; }
    QCheckBox* chkDiferenciar() const { return FchkDiferenciar; }
    QCheckBox* chkCoincindir() const { return FchkCoincindir; }

    // The searchable columns of a view: (field name, label) of each shown column, in column
    // order; the label is the header's text on one line.
    static QList<QPair<QString, QString>> CamposDaGrade(const QAbstractItemView* grade);
    // Puts the view on that row of its model (the cell of the column, the whole row selected).
    static void Posicionar(QAbstractItemView* grade, int row, int coluna);
    // A locate's answer: a cancel says nothing (the progress window did), a failure and a miss
    // go to their messages, a match puts the view on its row. True on a match.
    static bool Responder(QAbstractItemView* grade, int coluna, const IKVLocalizador::TAchado& achado,
                          const std::function<void(const QString& erro)>& falhou, const std::function<void()>& naoAchou);

signals:
    void Localizado(bool achou);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PreencherCampos();

    QPointer<QAbstractItemView> FGrade;
    QString FDefaultFieldLocate;
    QString FInitialValue;
    QList<QPair<QString, QString>> FCampos;
    QComboBox* FcbFields;
    QLineEdit* FdbeLocalizar;
    QCheckBox* FchkDiferenciar;
    QCheckBox* FchkCoincindir;
};
