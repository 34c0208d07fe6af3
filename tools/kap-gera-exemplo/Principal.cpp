// kap-gera-exemplo: escreve backups do produto para testes, benchmarks e exemplos.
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

}  // namespace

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
    if (argc < 2) {
        Uso();
        return 2;
    }
    std::string nome = argv[1];
    ArgumentosSubcomando args(argv + 2, argv + argc);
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
