#include "cli/Argumentos.h"

#include <algorithm>
#include <set>

namespace {

const char* const kUso =
    "uso:\n"
    "  kap-restaura-cli listar BACKUP.zip [--json]\n"
    "  kap-restaura-cli testar BACKUP.zip [SENHA] [SELEÇÃO] [--json]\n"
    "  kap-restaura-cli restaurar BACKUP.zip (--destino PASTA | --local-original | "
    "--saida-padrao)\n"
    "                  [opções] [SELEÇÃO]\n"
    "  kap-restaura-cli fita volumes  FONTE [--json]\n"
    "  kap-restaura-cli fita listar   FONTE --volume K [--json]\n"
    "  kap-restaura-cli fita testar   FONTE --volume K [SENHA] [SELEÇÃO] [--json]\n"
    "  kap-restaura-cli fita restaurar FONTE --volume K (--destino PASTA | --local-original "
    "|\n"
    "                  --saida-padrao) [opções] [SELEÇÃO]\n"
    "  kap-restaura-cli comparar BACKUP.zip --com PASTA [SENHA] [SELEÇÃO] [--json]\n"
    "  kap-restaura-cli fita comparar FONTE --volume K --com PASTA [SENHA] [SELEÇÃO] [--json]\n"
    "  kap-restaura-cli --version | --help\n"
    "FONTE: --unidade N [--bloco B] | --imagem F [--imagem F2 ...] [--bloco B] [--sem-setmarks]\n"
    "opções: SENHA  --sem-pastas  --sem-acl  --sobrescrever perguntar|sempre|nunca\n"
    "        --em-erro perguntar|continuar|parar  --quieto  --json\n"
    "        --relatorio ARQUIVO (também em testar: uma linha JSON por arquivo)\n"
    "SENHA: --senha-arquivo ARQUIVO (a primeira linha) | --senha - (uma linha da entrada)\n"
    "       | a variável KAP_SENHA | --senha S (visível a outros usuários na lista de\n"
    "       processos: prefira as outras)\n"
    "Um ZIP em discos: --disco F repetido, na ordem dos discos, no lugar de BACKUP.zip.\n"
    "SELEÇÃO: [ENTRADA...] [--excluir PADRÃO ...]\n"
    "ENTRADA: o nome como \"listar\" o mostra; terminado em \"\\\" é a pasta inteira.\n"
    "       * e ? valem dentro de um nome (não passam de \"\\\"); \"**\" vale qualquer\n"
    "       número de pastas: '**\\*.tmp' são os .tmp de todas as pastas.\n"
    "Toda opção com valor aceita também --opção=valor.\n"
    "comparar: 0 tudo igual; 1 alguma entrada difere da pasta (ou falhou).\n"
    "Saída: 0 tudo restaurado; 1 arquivos falharam; 2 uso errado ou fonte não encontrada;\n"
    "       3 cancelado (Ctrl+C, SIGTERM); 4 não é backup do produto, danificado ou senha\n"
    "       errada. Com --json, uma falha também sai em JSON: {\"erro\": {\"codigo\", "
    "\"mensagem\"}}.\n"
    "Manual: man kap-restaura-cli\n";

uint32_t Numero(const std::string& opcao, const std::string& valor, uint32_t minimo) {
    size_t usado = 0;
    unsigned long long n = 0;
    try {
        n = std::stoull(valor, &usado);
    } catch (...) {
        usado = 0;
    }
    if (valor.empty() || usado != valor.size() || valor[0] == '-' || n < minimo ||
        n > 0xFFFFFFFFull) {
        throw EUsoCli(opcao + ": número inválido: \"" + valor + "\"");
    }
    return static_cast<uint32_t>(n);
}

class Leitor {
  public:
    explicit Leitor(const std::vector<std::string>& a) : args(a) {}
    bool Fim() const { return i >= args.size(); }
    const std::string& Proximo() { return args.at(i++); }
    // O valor da opção: o de "--opção=valor", ou o argumento seguinte.
    const std::string& Valor(const std::string& opcao, const std::optional<std::string>& junto) {
        if (junto) {
            if (junto->empty()) {
                throw EUsoCli("falta o valor de " + opcao + " (depois do \"=\")");
            }
            return *junto;
        }
        if (Fim()) {
            throw EUsoCli("falta o valor de " + opcao);
        }
        return Proximo();
    }

  private:
    const std::vector<std::string>& args;
    size_t i = 0;
};

// As opções sem valor: "--quieto=1" é uso errado.
const std::string kSemValor[] = {"--json",    "--sem-setmarks", "--local-original", "--sem-pastas",
                                 "--sem-acl", "--quieto",       "--saida-padrao"};

// Quais opções cada comando aceita.
struct Aceitas {
    bool json = false, senha = false, restauracao = false, fonteFita = false, volume = false,
         entradas = false, comparar = false;
};

Aceitas DoComando(TComandoCli c) {
    switch (c) {
        case TComandoCli::Listar:
            return {true, false, false, false, false, false};
        case TComandoCli::Testar:
            return {true, true, false, false, false, true};
        case TComandoCli::Restaurar:
            return {true, true, true, false, false, true};
        case TComandoCli::FitaVolumes:
            return {true, false, false, true, false, false};
        case TComandoCli::FitaListar:
            return {true, false, false, true, true, false};
        case TComandoCli::FitaTestar:
            return {true, true, false, true, true, true};
        case TComandoCli::FitaRestaurar:
            return {true, true, true, true, true, true};
        case TComandoCli::Comparar:
            return {true, true, false, false, false, true, true};
        case TComandoCli::FitaComparar:
            return {true, true, false, true, true, true, true};
        case TComandoCli::Ajuda:
        case TComandoCli::Versao:
            break;
    }
    return {};
}

TComandoCli ComandoDe(const std::vector<std::string>& args, size_t& usados) {
    const std::string& c = args.at(0);
    usados = 1;
    if (c == "listar")
        return TComandoCli::Listar;
    if (c == "testar")
        return TComandoCli::Testar;
    if (c == "restaurar")
        return TComandoCli::Restaurar;
    if (c == "comparar")
        return TComandoCli::Comparar;
    if (c == "ajuda" || c == "--ajuda" || c == "-h" || c == "--help")
        return TComandoCli::Ajuda;
    if (c == "--version" || c == "--versao")
        return TComandoCli::Versao;
    if (c == "fita") {
        if (args.size() < 2) {
            throw EUsoCli("fita: falta o comando (volumes, listar, testar, restaurar ou comparar)");
        }
        usados = 2;
        const std::string& f = args[1];
        if (f == "volumes")
            return TComandoCli::FitaVolumes;
        if (f == "listar")
            return TComandoCli::FitaListar;
        if (f == "testar")
            return TComandoCli::FitaTestar;
        if (f == "restaurar")
            return TComandoCli::FitaRestaurar;
        if (f == "comparar")
            return TComandoCli::FitaComparar;
        throw EUsoCli("fita: comando desconhecido: \"" + f + "\"");
    }
    throw EUsoCli("comando desconhecido: \"" + c + "\"");
}

void Confere(const TOpcoesCli& o) {
    const bool zip =
        !o.EhFita() && o.comando != TComandoCli::Ajuda && o.comando != TComandoCli::Versao;
    if (zip) {
        if (o.backup.empty() && o.discos.empty()) {
            throw EUsoCli("falta o arquivo BACKUP.zip (ou --disco)");
        }
        if (!o.backup.empty() && !o.discos.empty()) {
            throw EUsoCli("com --disco, não informe BACKUP.zip");
        }
    }
    if (o.EhFita()) {
        if (!o.unidade && o.imagens.empty()) {
            throw EUsoCli("falta a fonte: --unidade N ou --imagem F");
        }
        if (o.unidade && !o.imagens.empty()) {
            throw EUsoCli("use --unidade ou --imagem, não os dois");
        }
        if (o.semSetmarks && o.imagens.empty()) {
            throw EUsoCli("--sem-setmarks só vale com --imagem");
        }
        if (o.comando != TComandoCli::FitaVolumes && !o.volume) {
            throw EUsoCli("falta --volume K");
        }
    }
    if (o.saidaPadrao) {
        if (o.destino || o.localOriginal) {
            throw EUsoCli(
                "--saida-padrao não leva --destino nem --local-original: os bytes vão "
                "para a saída padrão");
        }
        if (o.json) {
            throw EUsoCli("--saida-padrao não vale com --json: a saída padrão leva os bytes");
        }
    } else if (o.comando == TComandoCli::Restaurar || o.comando == TComandoCli::FitaRestaurar) {
        if (o.destino.has_value() == o.localOriginal) {
            throw EUsoCli("informe --destino PASTA, --local-original ou --saida-padrao (um deles)");
        }
        if (o.destino && o.destino->empty()) {
            throw EUsoCli("--destino: pasta vazia");
        }
    }
    if (DoComando(o.comando).comparar && (!o.com || o.com->empty())) {
        throw EUsoCli("falta --com PASTA (a pasta a comparar)");
    }
}

}  // namespace

bool AceitaSenha(TComandoCli comando) {
    return DoComando(comando).senha;
}

const char* TextoDeUso() {
    return kUso;
}

bool PedeJson(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--") {
            return false;
        }
        if (a == "--json") {
            return true;
        }
    }
    return false;
}

TOpcoesCli LeArgumentos(const std::vector<std::string>& args) {
    TOpcoesCli o;
    if (args.empty()) {
        throw EUsoCli("falta o comando");
    }
    size_t usados = 0;
    o.comando = ComandoDe(args, usados);
    if (o.comando == TComandoCli::Ajuda || o.comando == TComandoCli::Versao) {
        if (args.size() > usados) {
            throw EUsoCli("argumento a mais: \"" + args[usados] + "\"");
        }
        return o;
    }
    const Aceitas aceitas = DoComando(o.comando);
    const std::vector<std::string> resto(args.begin() + static_cast<long>(usados), args.end());
    Leitor l(resto);
    bool soPosicionais = false;
    auto recusa = [](const std::string& a) {
        throw EUsoCli("opção não vale para este comando: " + a);
    };
    while (!l.Fim()) {
        const std::string argumento = l.Proximo();
        if (soPosicionais || argumento.size() < 2 || argumento.compare(0, 2, "--") != 0) {
            const std::string& a = argumento;
            if (!o.EhFita() && o.backup.empty() && o.discos.empty()) {
                o.backup = a;
            } else if (aceitas.entradas) {
                o.entradas.push_back(a);
            } else {
                throw EUsoCli("argumento a mais: \"" + a + "\"");
            }
            continue;
        }
        // "--opção=valor": o nome antes do primeiro "=", o valor depois dele.
        const size_t igual = argumento.find('=');
        const bool comIgual = igual != std::string::npos && igual > 2;
        const std::string a = comIgual ? argumento.substr(0, igual) : argumento;
        const std::optional<std::string> junto =
            comIgual ? std::optional(argumento.substr(igual + 1)) : std::nullopt;
        if (junto &&
            std::find(std::begin(kSemValor), std::end(kSemValor), a) != std::end(kSemValor)) {
            throw EUsoCli(a + ": esta opção não leva valor");
        }
        if (a == "--") {
            soPosicionais = true;
        } else if (a == "--json") {
            if (!aceitas.json)
                recusa(a);
            o.json = true;
        } else if (a == "--senha" || a == "--senha-arquivo") {
            if (!aceitas.senha)
                recusa(a);
            if (o.senha || o.senhaArquivo || o.senhaDaEntrada) {
                throw EUsoCli(
                    "informe a senha uma vez só (--senha S, --senha - ou --senha-arquivo)");
            }
            const std::string& v = l.Valor(a, junto);
            if (a == "--senha-arquivo")
                o.senhaArquivo = v;
            else if (v == "-")
                o.senhaDaEntrada = true;
            else
                o.senha = v;
        } else if (a == "--disco") {
            if (o.EhFita())
                recusa(a);
            o.discos.push_back(l.Valor(a, junto));
        } else if (a == "--unidade") {
            if (!aceitas.fonteFita)
                recusa(a);
            o.unidade = Numero(a, l.Valor(a, junto), 0);
        } else if (a == "--imagem") {
            if (!aceitas.fonteFita)
                recusa(a);
            o.imagens.push_back(l.Valor(a, junto));
        } else if (a == "--bloco") {
            if (!aceitas.fonteFita)
                recusa(a);
            o.bloco = Numero(a, l.Valor(a, junto), 1);
            if (*o.bloco > 16777215) {
                throw EUsoCli("--bloco: acima do máximo (16777215)");
            }
        } else if (a == "--sem-setmarks") {
            if (!aceitas.fonteFita)
                recusa(a);
            o.semSetmarks = true;
        } else if (a == "--volume") {
            if (!aceitas.volume)
                recusa(a);
            o.volume = Numero(a, l.Valor(a, junto), 1);
        } else if (a == "--destino") {
            if (!aceitas.restauracao)
                recusa(a);
            o.destino = l.Valor(a, junto);
        } else if (a == "--com") {
            if (!aceitas.comparar)
                recusa(a);
            o.com = l.Valor(a, junto);
        } else if (a == "--local-original") {
            if (!aceitas.restauracao)
                recusa(a);
            o.localOriginal = true;
        } else if (a == "--saida-padrao") {
            if (!aceitas.restauracao)
                recusa(a);
            o.saidaPadrao = true;
        } else if (a == "--sem-pastas") {
            if (!aceitas.restauracao)
                recusa(a);
            o.semPastas = true;
        } else if (a == "--sem-acl") {
            if (!aceitas.restauracao)
                recusa(a);
            o.semAcl = true;
        } else if (a == "--quieto") {
            o.quieto = true;
        } else if (a == "--sobrescrever") {
            if (!aceitas.restauracao)
                recusa(a);
            const std::string& v = l.Valor(a, junto);
            if (v == "perguntar")
                o.sobrescrever = TPoliticaSobrescrever::Perguntar;
            else if (v == "sempre")
                o.sobrescrever = TPoliticaSobrescrever::Sempre;
            else if (v == "nunca")
                o.sobrescrever = TPoliticaSobrescrever::Nunca;
            else
                throw EUsoCli("--sobrescrever: use perguntar, sempre ou nunca");
        } else if (a == "--em-erro") {
            if (!aceitas.restauracao)
                recusa(a);
            const std::string& v = l.Valor(a, junto);
            if (v == "perguntar")
                o.emErro = TPoliticaErro::Perguntar;
            else if (v == "continuar")
                o.emErro = TPoliticaErro::Continuar;
            else if (v == "parar")
                o.emErro = TPoliticaErro::Parar;
            else
                throw EUsoCli("--em-erro: use perguntar, continuar ou parar");
        } else if (a == "--relatorio") {
            if (!aceitas.entradas)
                recusa(a);
            o.relatorio = l.Valor(a, junto);
        } else if (a == "--excluir") {
            if (!aceitas.entradas)
                recusa(a);
            o.exclusoes.push_back(l.Valor(a, junto));
        } else {
            throw EUsoCli("opção desconhecida: " + argumento);
        }
    }
    Confere(o);
    return o;
}
