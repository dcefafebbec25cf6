#pragma once

#include "KV.Consulta.h"
#include "KV.FrmDialog.h"

#include <QList>

class QLineEdit;
class QRadioButton;

// "Filtrar": one line per column of a list; each filled line keeps the rows whose column
// contains the text (letter case ignored; a '%' typed by the user is a wildcard), all lines
// together or any of them. The conditions it gives are bound: the texts never reach the SQL.
class TKVFrmFiltrar : public TKVfrmDialog
{
    Q_OBJECT
public:
    struct TCampo
    {
        QString Titulo;
        QString Expressao;   // the column in SQL, from the list's own fields
        int Tamanho = 0;
    };

    explicit TKVFrmFiltrar(const QList<TCampo>& campos, QWidget* parent = nullptr);

    void SetValores(const QStringList& valores, bool todas);
    QStringList Valores() const;
    bool Todas() const;
    TKVCondicoes Condicoes() const;

    QLineEdit* Edit(int i) const { return FEdits.value(i); }
    QRadioButton* rbTodas() const { return FrbTodas; }
    QRadioButton* rbQualquer() const { return FrbQualquer; }

private:
    QList<TCampo> FCampos;
    QList<QLineEdit*> FEdits;
    QRadioButton* FrbTodas;
    QRadioButton* FrbQualquer;
};
