#pragma once

// Enumerations of the SIB domain, shared by the field-obligation matrix, the critique rules, the
// XML writer and the imports. Declaration order matters: several are stored or compared by ordinal.
// Those the domain model needs too (movement kinds, register of origin, entity, holder or
// dependant, contract type, kinds written to a file) are declared below it, in Dominio.Types.h.

#include "Dominio.Types.h"

// The 33 fields of a SIB beneficiary record that the field-obligation matrix rules on.
enum class TSIBCampo {
    CCO,
    codigoBeneficiario,
    nome,
    dataNascimento,
    sexo,
    cpf,
    pisPasep,
    nomeMae,
    dn,
    cns,
    codigoBeneficiarioTitular,
    tipoEndereco,
    logradouro,
    numero,
    complemento,
    bairro,
    codigoMunicipio,
    cep,
    resideExterior,
    codigoMunicipioResidencia,
    NumeroPlanoANS,
    numeroPlanoOperadora,
    NumeroPlanoANSPortabilidade,
    dataContratacao,
    dataCancelamento,
    motivoCancelamento,
    dataReativacao,
    coberturaParcialTemporaria,
    itensExcluidosCobertura,
    cnpjEmpresaContratante,
    ceiEmpresaContratante,
    caepfEmpresaContratante,
    relacaoDependencia,
};
inline constexpr int kSIBCampoCount = 33;

enum TTipoValidacao { tvParcial, tvTotal };

enum TSituacaoBeneficiario { sbAtivo, sbCancelado, sbTodos };

// Key used to pair a record of the operator's register with the regulator's copy.
enum TCampoChave { ccCCO, ccID_Beneficiario };

// How the operator wants violations of the field-obligation matrix reported.
enum TIN55TipoAlerta { taAviso, taErro, taNenhum };

enum TTipoImportacao { tiCSV, tiXML, tiUnknow };
