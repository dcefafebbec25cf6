/*
 * Asks for one search text per column and turns the answers into query conditions. FEdits runs
 * parallel to FCampos, and SetValores, Valores and Condicoes all match text to column by that
 * shared index. A caller can restore earlier texts before showing the dialog and read them back
 * once it is accepted.
 */
#include "KV.FrmFiltrar.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TKVFrmFiltrar::TKVFrmFiltrar(const QList<TCampo>& campos, QWidget* parent)
    : TKVfrmDialog(parent), FCampos(campos),
      FrbTodas(new QRadioButton(QStringLiteral("Todas as condições"), ClientArea())),
      FrbQualquer(new QRadioButton(QStringLiteral("Qualquer condição"), ClientArea()))
{
    setObjectName(QStringLiteral("KVFrmFiltrar"));
    setWindowTitle(QStringLiteral("Filtrar"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 10, 10, 4);
    auto* dica = new QLabel(QStringLiteral("Mostrar as linhas cujo conteúdo contém o texto informado:"), ClientArea());
    layout->addWidget(dica);
    auto* form = new QFormLayout;
    // The edits must be added in the order of FCampos, since Condicoes later pairs the two lists
    // by index.
    for (int i = 0; i < FCampos.size(); ++i) {
        auto* edit = new QLineEdit(ClientArea());
        edit->setObjectName(QStringLiteral("edtFiltro%1").arg(i));
        edit->setMaxLength(100);
        form->addRow(FCampos.at(i).Titulo + QLatin1Char(':'), edit);
        FEdits << edit;
    }
    layout->addLayout(form);
    FrbTodas->setObjectName(QStringLiteral("rbTodas"));
    FrbQualquer->setObjectName(QStringLiteral("rbQualquer"));
    FrbTodas->setChecked(true);
    auto* modo = new QHBoxLayout;
    modo->addWidget(FrbTodas);
    modo->addWidget(FrbQualquer);
    modo->addStretch(1);
    layout->addLayout(modo);
    setMinimumWidth(420);
}

void TKVFrmFiltrar::SetValores(const QStringList& valores, bool todas)
{
    // value(i) gives an empty string past the end of the list, so an empty or short list simply
    // leaves the remaining edits blank.
    for (int i = 0; i < FEdits.size(); ++i)
        FEdits.at(i)->setText(valores.value(i));
    (todas ? FrbTodas : FrbQualquer)->setChecked(true);
}

QStringList TKVFrmFiltrar::Valores() const
{
    // Blank texts are kept too, so that each one returns to its own column when the list is given
    // to SetValores again.
    QStringList out;
    for (const QLineEdit* e : FEdits)
        out << e->text();
    return out;
}

bool TKVFrmFiltrar::Todas() const { return FrbTodas->isChecked(); }

TKVCondicoes TKVFrmFiltrar::Condicoes() const
{
    QList<KVFiltro::TCampo> campos;
    for (int i = 0; i < FCampos.size(); ++i)
        campos.append({FCampos.at(i).Expressao, FCampos.at(i).Tamanho, FEdits.at(i)->text()});
    return KVFiltro::CondicoesContem(campos, Todas());
}
