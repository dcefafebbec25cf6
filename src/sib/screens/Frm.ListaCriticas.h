#pragma once

#include <QString>

#include "Dominio.Types.h"

class QWidget;

// Opens the critique lists at the end of a run, by their class names: the movement list
// (TfrmErroMovimento, all movements) and the beneficiary list (TfrmErroBeneficiario) with
// "Origem" (0 operator, 1 regulator's copy) and "Situacao" ("1", "3" or "") or "BeneficiarioID".
// While a list is not part of the build a box says that critiques were found.
class TListaCriticas
{
public:
    TListaCriticas() = delete;

    static QString ClasseMovimentos() { return QStringLiteral("TfrmErroMovimento"); }
    static QString ClasseBeneficiarios() { return QStringLiteral("TfrmErroBeneficiario"); }

    static void Movimentos(QWidget* owner);
    static void Beneficiarios(QWidget* owner, TOrigemBeneficiario origem, const QString& situacao = QString());
    static void Beneficiario(QWidget* owner, TOrigemBeneficiario origem, int BeneficiarioID);
};
