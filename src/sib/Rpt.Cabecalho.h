#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"

class TKVReportDefinition;

// The values of the page header every report shares: the pair's operator (its name and CNPJ as
// its Operadora row holds them), its registration number, the competence, and the program that
// prints. A pair without an Operadora row raises EKVException.
class TCabecalhoRelatorio
{
public:
    explicit TCabecalhoRelatorio(const TParTrabalho& par);

    QString FRegistroANS;       // "Registro ANS: 12345-6"
    QString FNomeOperadora;
    QString FCNPJ;              // "CNPJ: 12.345.678/0001-90"
    QString FTrimestre;         // "Trimestre: 2023/06"
    QString FNomeAplicativo;
    QString FVersaoAplicativo;

    // Sets the header variables of a report (lblTituloRelatorio, lblNomeOperadora,
    // lblRegistroANS, lblCNPJ, lblPeriodo, lblNomeAplicativo, lblVersao) as plain values;
    // a blank periodo means FTrimestre.
    void SetVariaveis(TKVReportDefinition& report, const QString& titulo, const QString& periodo = QString()) const;
};

// Adds the shared page header to a report and sets its variables: the title (bold) and the
// operator's lines centred, "Página N de M" and the moment of printing at the right, the
// program and its version at the left, a rule below. The band's Height is where a report
// may add lines of its own (raising Height). A blank periodo means the competence.
void AddCabecalhoPadrao(TKVReportDefinition& report, const TParTrabalho& par, const QString& titulo,
                        const QString& periodo = QString());
void AddCabecalhoPadrao(TKVReportDefinition& report, const TCabecalhoRelatorio& cabecalho, const QString& titulo,
                        const QString& periodo = QString());
