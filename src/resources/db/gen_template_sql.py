#!/usr/bin/env python3
"""Writes the isql script that builds the empty template database at version 1.5.9.6.

The script creates the database file, runs the schema, then adds the municipality rows (from
the IBGE table, keyed by the six-digit code), the catalogue rows the template carries (every
line up to the generic entry "0000") and the one DBINFO row.
Usage: gen_template_sql.py SCHEMA.sql CATALOGUE.csv MUNICIPIOS.csv DATABASE.fdb OUT.sql
"""
import csv
import sys

TEMPLATE_VERSION = "1.5.9.6"


def q(text):
    return "'" + text.replace("'", "''") + "'"


def municipality_rows(path):
    rows = {}
    state_numbers = {}
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.reader(f, delimiter=";")
        header = next(reader)
        if [h.strip().lower() for h in header] != ["codigo_ibge", "nome", "uf"]:
            raise SystemExit(f"{path}: unexpected header {header}")
        for n, row in enumerate(reader, start=2):
            if not row:
                continue
            code, name, uf = (p.strip() for p in row)
            if len(code) != 7 or not code.isdigit() or len(uf) != 2:
                raise SystemExit(f"{path}:{n}: bad row {row}")
            if len(name) > 40:
                raise SystemExit(f"{path}:{n}: name longer than 40 characters")
            key = int(code[:6])  # the check digit is not part of the key
            if key in rows:
                raise SystemExit(f"{path}:{n}: repeated code {key}")
            rows[key] = (name, uf)
            state_numbers.setdefault(uf, code[:2])
    # One "unknown municipality" row per state but the Federal District, keyed NN0000.
    for uf, number in state_numbers.items():
        if uf == "DF":
            continue
        key = int(number + "0000")
        if key in rows:
            raise SystemExit(f"code {key} taken")
        rows[key] = ("Município ignorado - " + uf, uf)
    rows[200010] = ("Fernando de Noronha", "PE")
    rows[0] = ("Null", "")
    return rows


def catalogue_rows(path):
    rows = []
    with open(path, encoding="utf-8", newline="") as f:
        for line in f:
            code, caption, message = line.rstrip("\n").split(";")
            rows.append((code, caption, message))
            if code == "0000":
                break
    return rows


def main():
    if len(sys.argv) != 6:
        raise SystemExit(__doc__)
    schema_path, catalogue_path, municipios_path, db_path, out_path = sys.argv[1:]
    with open(schema_path, encoding="utf-8") as f:
        schema = f.read()
    municipalities = municipality_rows(municipios_path)
    catalogue = catalogue_rows(catalogue_path)
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        out.write("SET SQL DIALECT 3;\nSET NAMES UTF8;\n")
        out.write(f"CREATE DATABASE {q(db_path)} USER 'SYSDBA' PAGE_SIZE 4096 "
                  "DEFAULT CHARACTER SET UTF8;\n")
        out.write(schema)
        out.write("\n")
        for key in sorted(municipalities):
            name, uf = municipalities[key]
            uf_text = q(uf) if uf else "NULL"
            out.write("INSERT INTO TB_MUNICIPIO (ID_MUNICIPIO, DESCRICAO, ID_UF) VALUES "
                      f"({key}, {q(name)}, {uf_text});\n")
        for code, caption, message in catalogue:
            out.write("INSERT INTO Erro (ERROID, CAMPO, MSGERRO) VALUES "
                      f"({q(code)}, {q(caption)}, {q(message)});\n")
        out.write("INSERT INTO DBINFO (DBINFOID, VERSION) VALUES "
                  f"(1, {q(TEMPLATE_VERSION)});\n")
        out.write("COMMIT;\n")
    print(f"template: {len(municipalities)} municipalities, {len(catalogue)} catalogue rows")


if __name__ == "__main__":
    main()
