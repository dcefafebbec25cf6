#pragma once

#include "KV.Report.Definition.h"

#include <initializer_list>

// One column of a listing: its head (lines split at "\n"), the value it shows ("[name]" of a
// field or a per-row value; blank for none), its width in mm.
struct TRptColuna
{
    const char* Titulo;
    const char* Campo;
    double Largura;
    TKVReportAlign Alinhamento = TKVReportAlign::raLeft;
};

// A listing's bold heads (repeated on every page, a rule below) and its one-line data band,
// the columns side by side from x. Returns the right edge.
double RptColunas(TKVReportSection& secao, std::initializer_list<TRptColuna> colunas, double x = 0);
// The heads alone, into any band (a group header), from its current Height down.
double RptCabecalhoColunas(TKVReportBand& banda, std::initializer_list<TRptColuna> colunas, double x = 0);
