#!/usr/bin/env python3
"""Draws the program's icons (src/app/icons/*.svg) and their resource file: a rounded tile in the
colour of the entry's kind with a white line drawing. Run it again after changing a drawing."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'src', 'app', 'icons')

COLOURS = {  # top, bottom of the tile
    'doc': ('#4b8fe0', '#2563b8'),
    'report': ('#3cbf86', '#1f8a5b'),
    'master': ('#f3a43a', '#d27a12'),
    'money': ('#35b9c4', '#14838f'),
    'cost': ('#e8695a', '#c0392b'),
    'service': ('#a77be0', '#7a4bb8'),
    'system': ('#7d8ca3', '#4f5d73'),
    'help': ('#58a6e8', '#2d7cc2'),
}

DOC = '<path d="M14 8h14l8 8v24H14z"/><path d="M28 8v8h8"/>'
SMALLDOC = '<path d="M12 8h12l6 6v20H12z"/><path d="M24 8v6h6"/>'

G = {
    'box': '<path d="M24 8l14 7v17l-14 7-14-7V15z"/><path d="M10 15l14 7 14-7M24 22v17"/>',
    'customer': '<circle cx="24" cy="17" r="7"/><path d="M10 39c1-8 7-12 14-12s13 4 14 12"/>',
    'supplier': '<path d="M8 39V21l9 6v-6l9 6v-6l9 6V10h5v29z"/><path d="M14 33h4M22 33h4M30 33h4"/>',
    'store': '<path d="M7 20L24 9l17 11v19H7z"/><path d="M16 39V27h16v12M16 32h16"/>',
    'depart': '<rect x="18" y="8" width="12" height="9" rx="1.5"/><rect x="7" y="30" width="12" height="9" rx="1.5"/>'
              '<rect x="29" y="30" width="12" height="9" rx="1.5"/><path d="M24 17v6M13 30v-7h22v7"/>',
    'persons': '<circle cx="18" cy="17" r="6"/><path d="M6 38c1-7 6-10 12-10s11 3 12 10"/>'
               '<circle cx="32" cy="15" r="5"/><path d="M33 25c5 0 9 3 10 9"/>',
    'brand': '<path d="M8 10h15l17 17-13 13L10 23z"/><circle cx="16" cy="17" r="3"/>',
    'account': '<rect x="6" y="12" width="36" height="24" rx="3"/><path d="M6 19h36M11 29h10"/>',
    'settle': '<path d="M9 17h28l-7-7M39 31H11l7 7"/>',
    'invoice': '<path d="M12 7h24v33l-4-3-4 3-4-3-4 3-4-3-4 3z"/><path d="M18 16h12M18 22h12M18 28h8"/>',
    'income': '<circle cx="24" cy="24" r="15"/><path d="M24 31V17M18 23l6-6 6 6"/>',
    'expense': '<circle cx="24" cy="24" r="15"/><path d="M24 17v14M18 25l6 6 6-6"/>',
    'site': '<path d="M8 19l4-10h24l4 10z"/><path d="M8 19c0 3 3 5 5.3 5s5.3-2 5.3-5c0 3 3 5 5.4 5s5.3-2 5.3-5c0 3 3 5 5.4 5S40 22 40 19"/>'
            '<path d="M11 24v15h26V24M20 39v-9h8v9"/>',
    'opening': '<path d="M24 12c-5-3-11-3-16-1v27c5-2 11-2 16 1 5-3 11-3 16-1V11c-5-2-11-2-16 1z"/><path d="M24 12v27"/>',
    'doc_in': DOC + '<path d="M25 20v13M20 28l5 5 5-5"/>',
    'doc_in2': DOC + '<path d="M20 22h10M20 28h10M20 34h6"/>',
    'doc_out': DOC + '<path d="M25 34V21M20 26l5-5 5 5"/>',
    'doc_settle': DOC + '<path d="M20 20l5 6 5-6M25 26v9M20 28h10M20 32h10"/>',
    'doc_retail': '<path d="M8 10h5l5 20h19l4-14H15"/><circle cx="20" cy="36" r="2.5"/><circle cx="34" cy="36" r="2.5"/>',
    'doc_void': DOC + '<path d="M20 23l10 10M30 23L20 33"/>',
    'doc_list': '<path d="M18 8h18v24"/><path d="M14 12h18v28H10V16z"/><path d="M15 22h12M15 28h12M15 34h8"/>',
    'transfer': '<rect x="6" y="16" width="12" height="14" rx="2"/><rect x="30" y="16" width="12" height="14" rx="2"/>'
                '<path d="M19 20h10l-3-3M29 26H19l3 3"/>',
    'stocktake': '<rect x="11" y="9" width="26" height="31" rx="3"/><path d="M19 9v-2h10v2" /><path d="M17 25l5 5 9-10"/>',
    'chart': '<path d="M8 39h32"/><path d="M12 39V25h6v14M21 39V14h6v25M30 39V20h6v19"/>',
    'pie': '<path d="M24 9a15 15 0 1 0 15 15H24z"/><path d="M28 5a15 15 0 0 1 15 15H28z"/>',
    'ledger': '<rect x="10" y="7" width="28" height="34" rx="3"/><path d="M16 15h16M16 21h16M16 27h16M16 33h10"/>',
    'reconcile': '<rect x="7" y="9" width="16" height="30" rx="2"/><rect x="25" y="9" width="16" height="30" rx="2"/>'
                 '<path d="M11 17h8M11 23h8M29 17h8M29 23h8M11 31l3 3 5-6M29 31l3 3 5-6"/>',
    'wallet': '<path d="M8 15h30v24H8z"/><path d="M8 15l22-7v7"/><path d="M30 24h10v7H30z"/>',
    'money_doc': DOC + '<path d="M20 20l5 6 5-6M25 26v9M20 28h10"/>',
    'money_move': '<circle cx="15" cy="24" r="8"/><circle cx="33" cy="24" r="8"/><path d="M14 10h20l-4-4M34 38H14l4 4"/>',
    'search': '<circle cx="21" cy="21" r="11"/><path d="M29 29l10 10"/>',
    'cost_doc': DOC + '<path d="M20 33l4-6 3 3 4-7"/>',
    'calc': '<rect x="11" y="7" width="26" height="34" rx="3"/><rect x="16" y="12" width="16" height="7" rx="1"/>'
            '<path d="M17 26h2M23 26h2M29 26h2M17 31h2M23 31h2M29 31h2M17 36h2M23 36h8"/>',
    'close_month': '<rect x="8" y="11" width="32" height="29" rx="3"/><path d="M8 19h32M16 7v8M32 7v8M17 30l5 5 9-9"/>',
    'reopen_month': '<rect x="8" y="11" width="32" height="29" rx="3"/><path d="M8 19h32M16 7v8M32 7v8"/>'
                    '<path d="M30 31a7 7 0 1 1-3-6M27 21v4h4"/>',
    'margin': '<path d="M8 39h32"/><path d="M10 32l9-9 7 6 13-14"/><path d="M32 15h7v7"/>',
    'truck': '<path d="M5 13h23v20H5zM28 20h8l6 7v6H28z"/><circle cx="13" cy="35" r="3.5"/><circle cx="35" cy="35" r="3.5"/>',
    'wrench': '<path d="M29 8a9 9 0 0 0-9 12L8 32l6 6 12-12a9 9 0 0 0 12-9l-5 5-5-1-1-5z"/>',
    'sign': '<rect x="8" y="8" width="28" height="32" rx="3"/><path d="M14 16h16M14 22h10M15 33c3-5 5-5 6-1s3 3 6-2l4 4"/>',
    'install_info': '<rect x="8" y="12" width="32" height="24" rx="3"/><path d="M14 20h12M14 26h8"/><circle cx="33" cy="24" r="4"/>',
    'gear': '<circle cx="24" cy="24" r="6"/><path d="M24 6v6M24 36v6M6 24h6M36 24h6M11 11l4.5 4.5M32.5 32.5L37 37M11 37l4.5-4.5M32.5 15.5L37 11"/>'
            '<circle cx="24" cy="24" r="12"/>',
    'operator': '<circle cx="20" cy="16" r="7"/><path d="M6 39c1-8 7-12 14-12 3 0 5 .6 7 1.6"/><circle cx="35" cy="33" r="4"/>'
                '<path d="M35 25v3M35 38v3M27 33h3M40 33h3"/>',
    'key': '<circle cx="16" cy="30" r="8"/><path d="M22 24l16-16M32 14l5 5M28 18l4 4"/>',
    'lock': '<rect x="10" y="21" width="28" height="19" rx="3"/><path d="M16 21v-6a8 8 0 0 1 16 0v6M24 28v5"/>',
    'backup': '<ellipse cx="24" cy="12" rx="13" ry="5"/><path d="M11 12v22c0 3 6 5 13 5s13-2 13-5V12"/><path d="M24 18v13M19 26l5 5 5-5"/>',
    'database': '<ellipse cx="24" cy="11" rx="13" ry="5"/><path d="M11 11v26c0 3 6 5 13 5s13-2 13-5V11M11 20c0 3 6 5 13 5s13-2 13-5M11 29c0 3 6 5 13 5s13-2 13-5"/>',
    'restore': '<ellipse cx="24" cy="12" rx="13" ry="5"/><path d="M11 12v22c0 3 6 5 13 5s13-2 13-5V12"/><path d="M24 33V20M19 25l5-5 5 5"/>',
    'init': '<path d="M37 17a15 15 0 1 0 2 11"/><path d="M38 8v9h-9"/>',
    'log': '<rect x="11" y="7" width="26" height="34" rx="3"/><path d="M7 14h6M7 22h6M7 30h6M19 15h12M19 22h12M19 29h8"/>',
    'maintain': '<ellipse cx="20" cy="12" rx="11" ry="4.5"/><path d="M9 12v22c0 2.5 5 4.5 11 4.5M31 12v9"/>'
                '<path d="M37 24a5 5 0 0 0-6 6l-6 6 3 3 6-6a5 5 0 0 0 6-6l-3 3-3-1-1-3z"/>',
    'layers': '<path d="M24 8L6 17l18 9 18-9z"/><path d="M6 24l18 9 18-9M6 31l18 9 18-9"/>',
    'about': '<circle cx="24" cy="24" r="16"/><path d="M24 22v11"/><circle cx="24" cy="15.5" r="1.2" fill="#fff"/>',
    'help': '<circle cx="24" cy="24" r="16"/><path d="M18.5 19a5.5 5.5 0 1 1 8 5c-2 1-2.5 2.5-2.5 4.5"/><circle cx="24" cy="34" r="1.2" fill="#fff"/>',
    'exit': '<path d="M24 8v15"/><path d="M15 13a14 14 0 1 0 18 0"/>',
    'home': '<path d="M7 22L24 8l17 14"/><path d="M12 18v21h24V18"/><path d="M20 39V28h8v11"/>',
    'purchase': '<path d="M6 14h26v18H6z"/><path d="M32 20h6l4 5v7H32"/><circle cx="13" cy="35" r="3"/><circle cx="35" cy="35" r="3"/><path d="M19 18v9M15 23l4 4 4-4"/>',
    'sales': '<path d="M8 10h5l5 20h19l4-14H15"/><circle cx="20" cy="36" r="2.5"/><circle cx="34" cy="36" r="2.5"/>',
    'retail': '<path d="M12 16h24l-2 24H14z"/><path d="M18 20v-5a6 6 0 0 1 12 0v5"/>',
    'stock': '<path d="M7 20L24 9l17 11v19H7z"/><rect x="16" y="27" width="7" height="6"/><rect x="25" y="27" width="7" height="6"/><rect x="20.5" y="21" width="7" height="6"/>',
    'cash': '<rect x="6" y="14" width="36" height="21" rx="2"/><circle cx="24" cy="24.5" r="5"/><path d="M11 19v11M37 19v11"/>',
    'cost': '<path d="M24 7v34M17 14h10a5 5 0 0 1 0 10h-6a5 5 0 0 0 0 10h11"/>',
    'service': '<path d="M10 26v-3a14 14 0 0 1 28 0v3"/><rect x="7" y="25" width="7" height="11" rx="2"/><rect x="34" y="25" width="7" height="11" rx="2"/><path d="M37 36c0 4-5 5-10 5"/>',
    'system': '<rect x="6" y="9" width="36" height="24" rx="2"/><path d="M17 40h14M24 33v7"/><path d="M15 21l5 5 8-9"/>',
}

# the navigator's image list, in the order of imgindex (the roles rows of the books)
NAV = [
    ('master', 'box'), ('master', 'customer'), ('master', 'supplier'), ('master', 'store'), ('master', 'depart'),
    ('master', 'persons'), ('master', 'brand'), ('master', 'account'), ('master', 'settle'), ('master', 'invoice'),
    ('master', 'income'), ('master', 'expense'), ('master', 'site'), ('master', 'opening'),
    ('doc', 'doc_in'), ('doc', 'doc_in2'), ('doc', 'doc_settle'), ('report', 'chart'), ('report', 'chart'),
    ('report', 'reconcile'), ('report', 'wallet'),
    ('doc', 'doc_out'), ('doc', 'doc_in2'), ('doc', 'doc_settle'), ('report', 'chart'), ('report', 'persons'),
    ('report', 'customer'), ('report', 'ledger'), ('report', 'pie'), ('report', 'reconcile'), ('report', 'wallet'),
    ('report', 'chart'), ('report', 'ledger'), ('report', 'money_move'),
    ('doc', 'doc_retail'), ('money', 'wallet'), ('report', 'search'), ('report', 'chart'), ('report', 'reconcile'),
    ('report', 'ledger'),
    ('doc', 'transfer'), ('doc', 'stocktake'), ('doc', 'doc_list'), ('doc', 'doc_void'), ('report', 'pie'),
    ('report', 'brand'), ('report', 'ledger'), ('report', 'chart'), ('report', 'margin'),
    ('money', 'income'), ('money', 'expense'), ('money', 'money_move'), ('money', 'doc_void'), ('money', 'search'),
    ('cost', 'cost_doc'), ('cost', 'cost_doc'), ('cost', 'calc'), ('cost', 'close_month'), ('cost', 'reopen_month'),
    ('report', 'margin'), ('report', 'depart'), ('report', 'customer'), ('report', 'persons'), ('report', 'chart'),
    ('service', 'truck'), ('service', 'wrench'), ('service', 'ledger'), ('service', 'install_info'), ('service', 'sign'),
    ('system', 'gear'), ('system', 'operator'), ('system', 'key'), ('system', 'lock'), ('system', 'backup'),
    ('system', 'database'), ('system', 'restore'), ('system', 'init'), ('system', 'log'), ('system', 'maintain'),
    ('system', 'layers'), ('help', 'about'),
]

TABS = {  # tab pages by group (0: help)
    10: ('master', 'home'), 11: ('doc', 'purchase'), 12: ('doc', 'sales'), 13: ('doc', 'retail'),
    14: ('report', 'stock'), 15: ('money', 'cash'), 16: ('cost', 'cost'), 17: ('service', 'service'),
    18: ('system', 'system'), 0: ('help', 'help'),
}

EXTRA = {'help': ('help', 'help'), 'about': ('help', 'about'), 'exit': ('cost', 'exit'), 'unknown': ('system', 'ledger')}


def svg(kind, glyph):
    top, bottom = COLOURS[kind]
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>
<rect x="2" y="3" width="44" height="44" rx="10" fill="#000" opacity=".12"/>
<rect x="2" y="1.5" width="44" height="44" rx="10" fill="url(#g)"/>
<rect x="2.5" y="2" width="43" height="21" rx="9.5" fill="#fff" opacity=".10"/>
<g transform="translate(5.5 4.5) scale(.77)" fill="none" stroke="#fff" stroke-width="3.2" stroke-linecap="round" stroke-linejoin="round">{G[glyph]}</g>
</svg>
'''


def main():
    os.makedirs(OUT, exist_ok=True)
    files = []
    def write(name, kind, glyph):
        with open(os.path.join(OUT, name), 'w') as f:
            f.write(svg(kind, glyph))
        files.append(name)
    for i, (kind, glyph) in enumerate(NAV):
        write(f'nav{i:02d}.svg', kind, glyph)
    for group, (kind, glyph) in TABS.items():
        write(f'tab{group:02d}.svg', kind, glyph)
    for name, (kind, glyph) in EXTRA.items():
        write(f'{name}.svg', kind, glyph)
    with open(os.path.join(OUT, 'icons.qrc'), 'w') as f:
        f.write('<RCC>\n  <qresource prefix="/icons">\n')
        for n in files:
            f.write(f'    <file>{n}</file>\n')
        f.write('  </qresource>\n</RCC>\n')


if __name__ == '__main__':
    main()
