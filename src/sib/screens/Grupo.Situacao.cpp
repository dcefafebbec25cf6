#include "Grupo.Situacao.h"

#include <QHBoxLayout>
#include <QRadioButton>

TGrupoSituacao::TGrupoSituacao(QWidget* parent)
    : QGroupBox(QStringLiteral("Situação"), parent), FrdgTodos(new QRadioButton(QStringLiteral("Todos"), this)),
      FrdgAtivo(new QRadioButton(QStringLiteral("Ativos"), this)), FrdgInativo(new QRadioButton(QStringLiteral("Inativos"), this))
{
    FrdgTodos->setObjectName(QStringLiteral("rdgTodos"));
    FrdgAtivo->setObjectName(QStringLiteral("rdgAtivo"));
    FrdgInativo->setObjectName(QStringLiteral("rdgInativo"));
    // Radio buttons with the same parent exclude one another in Qt, so checking this one is enough
    // to start with a single choice.
    FrdgAtivo->setChecked(true);
    auto* opcoes = new QHBoxLayout(this);
    opcoes->setContentsMargins(12, 8, 12, 8);
    opcoes->setSpacing(24);
    for (QRadioButton* b : {FrdgTodos, FrdgAtivo, FrdgInativo})
        opcoes->addWidget(b);
    opcoes->addStretch(1);
}

QString TGrupoSituacao::Codigo() const
{
    if (FrdgAtivo->isChecked())
        return QStringLiteral("1");
    if (FrdgInativo->isChecked())
        return QStringLiteral("3");
    return QString();
}

TSituacaoBeneficiario TGrupoSituacao::Situacao() const
{
    if (FrdgAtivo->isChecked())
        return sbAtivo;
    if (FrdgInativo->isChecked())
        return sbCancelado;
    return sbTodos;
}
