#pragma once

#include <QGroupBox>

#include "SIB.Types.h"

class QRadioButton;

// The group "Situação" of the register windows: "Todos", "Ativos" (checked at first) or
// "Inativos", read as the register's situation code or as the comparisons take it.
class TGrupoSituacao : public QGroupBox
{
    Q_OBJECT
public:
    explicit TGrupoSituacao(QWidget* parent = nullptr);

    // "1" for Ativos, "3" for Inativos, empty for Todos.
    QString Codigo() const;
    TSituacaoBeneficiario Situacao() const;

    QRadioButton* rdgTodos() const { return FrdgTodos; }
    QRadioButton* rdgAtivo() const { return FrdgAtivo; }
    QRadioButton* rdgInativo() const { return FrdgInativo; }

private:
    QRadioButton* FrdgTodos;
    QRadioButton* FrdgAtivo;
    QRadioButton* FrdgInativo;
};
