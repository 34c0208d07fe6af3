// A gravação de backup (fluxos de backup) num arquivo de rascunho, com os bytes da
// entrada entregues em pedaços de 1 a 7 bytes. Quando o fluxo é aceito inteiro e só
// tem registros sem deslocamento (nada esparso), o arquivo gravado tem de ser
// exatamente a soma dos registros de dados, lidos aqui por conta própria.
// Primeiro byte: bit 0 processa segurança; o resto é o fluxo.
#include <sys/stat.h>

#include "ApoioFuzz.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"

namespace {

uint64_t LE(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// Os dados dos registros de id 1; false quando há bloco esparso ou o fluxo acaba
// no meio de um registro.
bool DadosEsperados(const std::vector<uint8_t>& f, std::vector<uint8_t>& dados) {
    size_t pos = 0;
    while (pos < f.size()) {
        if (f.size() - pos < 20) {
            return false;
        }
        const uint32_t id = static_cast<uint32_t>(LE(&f[pos], 4));
        const uint64_t tamanho = LE(&f[pos + 8], 8);
        const uint64_t nome = LE(&f[pos + 16], 4);
        pos += 20;
        if (id == 9 || nome > f.size() - pos) {
            return false;
        }
        pos += nome;
        if (tamanho > f.size() - pos) {
            return false;
        }
        if (id == 1) {
            dados.insert(dados.end(), f.begin() + static_cast<ptrdiff_t>(pos),
                         f.begin() + static_cast<ptrdiff_t>(pos + tamanho));
        }
        pos += tamanho;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    static fuzz::Rascunho rascunho;
    rascunho.Limpa();
    fuzz::Leitor leitor(dados, n);
    const bool seguranca = leitor.Byte() & 1;
    const auto fluxo = leitor.Resto();
    const auto caminho = rascunho.raiz / "rest" / "f.bin";
    plataforma::Arquivo arquivo;
    if (plataforma::Arquivo::Abre(fuzz::Rascunho::Programa(caminho), plataforma::Acesso::Escrita,
                                  plataforma::Compartilhamento::Nenhum,
                                  plataforma::Criacao::CriaSempre, arquivo) != 0) {
        std::abort();
    }
    plataforma::ContextoBackupWrite contexto;
    fuzz::Pedacos pedacos(static_cast<uint32_t>(n));
    size_t pos = 0;
    bool aceito = true;
    while (pos < fluxo.size()) {
        const uint32_t k = static_cast<uint32_t>(std::min(pedacos.Proximo(), fluxo.size() - pos));
        uint32_t consumidos = 0;
        const uint32_t r = contexto.Grava(arquivo, fluxo.data() + pos, k, consumidos, seguranca);
        if (consumidos > k) {
            std::abort();
        }
        if (r != 0) {
            aceito = false;
            break;
        }
        if (consumidos != k) {
            std::abort();  // sucesso sem consumir tudo
        }
        pos += k;
    }
    arquivo.Fecha();
    std::vector<uint8_t> esperado;
    if (aceito && contexto.Completo() && DadosEsperados(fluxo, esperado)) {
        std::ifstream f(caminho, std::ios::binary);
        const std::vector<uint8_t> gravado((std::istreambuf_iterator<char>(f)),
                                           std::istreambuf_iterator<char>());
        if (gravado != esperado) {
            std::fprintf(stderr, "gravou %zu bytes; os registros de dados somam %zu\n",
                         gravado.size(), esperado.size());
            std::abort();
        }
    }
    rascunho.ConfereNadaFora({});
    return 0;
}
