// kap-gera-exemplo: escreve backups do produto para testes, benchmarks e exemplos.
#ifdef _WIN32
#include <windows.h>
// depois do windows.h
#include <shellapi.h>
#endif

#include <cstdio>
#include <string>

#include "Subcomandos.h"
#include "foundation/Erros.h"

namespace {

struct Subcomando {
    const char* nome;
    const char* uso;
    int (*executa)(const ArgumentosSubcomando&);
};

const Subcomando kSubcomandos[] = {
    {"zip",
     "zip SAIDA.zip [--de PASTA] [--grande BYTES] [--muitos N]\n"
     "      [--metodo armazenado|deflate|implode] [--nivel 0-9] [--senha S] [--zip64]\n"
     "      [--partes N [--sem-espaco] [--marca M]] [--discos N] [--sem-ntfs]\n"
     "      [--unicode] [--caminho-completo] [--prefixo TEXTO] [--seguranca]\n"
     "      [--sem-marcador]"
     " [--versao-marcador V] [--dano NOME [--entrada K]] [--lista-danos]",
     ExecutaZip},
    {"exemplo", "exemplo PASTA   (grava PASTA/exemplo.zip)", ExecutaExemplo},
    {"fita", "fita SAIDA.tap [--bloco B] [--sem-setmarks] [--senha S]", ExecutaFita},
    {"corpus", "corpus PASTA   (sementes dos alvos de fuzzing, uma pasta por alvo)", ExecutaCorpus},
};

void Uso() {
    std::fprintf(stderr, "uso: kap-gera-exemplo SUBCOMANDO ...\n");
    for (const Subcomando& s : kSubcomandos) {
        std::fprintf(stderr, "  kap-gera-exemplo %s\n", s.uso);
    }
}

// Os argumentos em UTF-8, sem o nome do programa; no Windows, da linha de comando
// larga (os de main viriam na página ANSI).
ArgumentosSubcomando Argumentos(int argc, char** argv) {
#ifdef _WIN32
    ArgumentosSubcomando r;
    int n = 0;
    wchar_t** largos = CommandLineToArgvW(GetCommandLineW(), &n);
    for (int i = 1; largos != nullptr && i < n; ++i) {
        r.push_back(TextoDoCaminho(std::filesystem::path(largos[i])));
    }
    LocalFree(largos);
    return r;
#else
    return ArgumentosSubcomando(argv + 1, argv + argc);
#endif
}

}  // namespace

std::filesystem::path CaminhoDoArgumento(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextoDoCaminho(const std::filesystem::path& caminho) {
    const std::u8string u = caminho.u8string();
    return std::string(u.begin(), u.end());
}

const std::string& LeitorDeOpcoes::Valor(const std::string& opcao) {
    if (Fim()) {
        throw ErroDeUso{"falta o valor de " + opcao};
    }
    return Proximo();
}

uint64_t LeitorDeOpcoes::Numero(const std::string& opcao) {
    const std::string& v = Valor(opcao);
    try {
        size_t usado = 0;
        uint64_t n = std::stoull(v, &usado);
        if (usado == v.size()) {
            return n;
        }
    } catch (const std::exception&) {
    }
    throw ErroDeUso{"valor inválido para " + opcao + ": " + v};
}

int main(int argc, char** argv) {
    ArgumentosSubcomando args = Argumentos(argc, argv);
    if (args.empty()) {
        Uso();
        return 2;
    }
    const std::string nome = args.front();
    args.erase(args.begin());
    for (const Subcomando& s : kSubcomandos) {
        if (nome != s.nome) {
            continue;
        }
        try {
            return s.executa(args);
        } catch (const ErroDeUso& e) {
            std::fprintf(stderr, "kap-gera-exemplo: %s\nuso: kap-gera-exemplo %s\n",
                         e.mensagem.c_str(), s.uso);
            return 2;
        } catch (const EFileCreate& e) {
            std::fprintf(stderr, "kap-gera-exemplo: não foi possível criar %s\n", e.what());
            return 1;
        } catch (const EFileWrite& e) {
            std::fprintf(stderr, "kap-gera-exemplo: falha ao gravar %s\n", e.what());
            return 1;
        } catch (const EFile& e) {
            std::fprintf(stderr, "kap-gera-exemplo: não foi possível ler %s\n", e.what());
            return 1;
        } catch (const WideException& e) {
            std::fprintf(stderr, "kap-gera-exemplo: %s\n", e.what());
            return 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kap-gera-exemplo: %s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "kap-gera-exemplo: subcomando desconhecido: %s\n", nome.c_str());
    Uso();
    return 2;
}
