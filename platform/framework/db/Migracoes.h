#pragma once
// Brings a database to the current schema: numbered SQL scripts ("0001_nome.sql",
// "0002_nome.sql", ...) run once each, in order, each in one transaction, and are
// recorded in KIV_VERSAO_SCHEMA. Scripts use the isql conventions: statements end with
// ";" and PSQL bodies are wrapped in "SET TERM ^ ;" ... "SET TERM ; ^".

#include "TnDMConexao.h"

#include <QStringList>
#include <functional>

namespace kiv::db {

struct Script {
    int versao = 0;
    QString nome;  // file name
    QString texto;
};

// Splits a script into statements (SET TERM is handled here, comments are dropped,
// quoted texts are kept whole).
QStringList DividirScript(const QString& texto);

// The numbered scripts of a folder (a file path or a Qt resource folder such as
// ":/schema/migrations"), sorted by number. Two scripts with one number are refused.
std::vector<Script> LerScripts(const QString& pasta);

class Migracoes {
public:
    using Progresso = std::function<void(int feitos, int total, const QString& nome)>;

    // The highest version recorded (0 for a database without the version table).
    static int VersaoAtual(TnDMConexao& con);
    // Runs the scripts not yet recorded; answers how many ran.
    static int Aplicar(TnDMConexao& con, const std::vector<Script>& scripts, const Progresso& progresso = {});
    // Runs scripts without recording them (demo data, for example), all in one transaction.
    static void Executar(TnDMConexao& con, const std::vector<Script>& scripts, const Progresso& progresso = {});
};

}  // namespace kiv::db
