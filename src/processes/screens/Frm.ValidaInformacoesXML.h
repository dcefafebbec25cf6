#pragma once

#include <QWidget>

#include "CabecalhoSIB.h"

class QLabel;
class QLineEdit;

// The header of a movement file (".sbx") for the user to confirm before it is imported: maker,
// program, version, date and time, registration, kind and size; in red, with a warning, when
// the file belongs to another operator or its header cannot be read.
class TFrmValidaInformacoesXML : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmValidaInformacoesXML(QWidget* parent = nullptr);

    // Reads the file's header for the operator. Never throws: an unreadable header leaves the
    // fields empty and its reason in the warning.
    void Carregar(const QString& arquivo, const QString& operadora);
    bool ArquivoValido() const { return FArquivoValido; }

    QLineEdit* edtFabricante() const { return FedtFabricante; }
    QLineEdit* edtNomeAplicativo() const { return FedtNomeAplicativo; }
    QLineEdit* edtVersao() const { return FedtVersao; }
    QLineEdit* edtDataHora() const { return FedtDataHora; }
    QLineEdit* edtRegistroANS() const { return FedtRegistroANS; }
    QLineEdit* edtTipoTransacao() const { return FedtTipoTransacao; }
    QLineEdit* edtTamanho() const { return FedtTamanho; }
    QLabel* lblAviso() const { return FlblAviso; }

private:
    TConfirmacaoArquivoSIB FConfirmacao;
    bool FArquivoValido = false;
    QLineEdit* FedtFabricante;
    QLineEdit* FedtNomeAplicativo;
    QLineEdit* FedtVersao;
    QLineEdit* FedtDataHora;
    QLineEdit* FedtRegistroANS;
    QLineEdit* FedtTipoTransacao;
    QLineEdit* FedtTamanho;
    QLabel* FlblAviso;
};
