// Writing and reading of the editor's theme, value-set and index files, shared by the
// generator and the checker so that both agree on one byte layout.

export const CRLF = '\r\n';

export const SPACES = {
    properties: { folder: 'Properties', index: 'properties.init', css: 'properties.css',
                  elements: ['group', 'property', 'parameter', 'value', 'paragraph'], links: true },
    selectors: { folder: 'Selectors', index: 'selectors.init', css: 'selectors.css',
                 elements: ['group', 'selector', 'item'], links: false },
    values: { folder: 'Values', index: 'values.init', css: 'values.css',
              elements: ['group', 'property', 'value', 'paragraph'], links: true },
};

// Exactly the four characters the editor's reader decodes; everything else stays as it is.
export function encode(text)
{
    return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

export function decode(text)
{
    return text.replace(/&(quot|amp|lt|gt);/g, (m, e) => ({ quot: '"', amp: '&', lt: '<', gt: '>' })[e]);
}

// A node is { tag, name, values?, children? }.
export function node(tag, name, children = [], values = '')
{
    return { tag, name, values, children };
}

function writeNode(out, n, depth)
{
    const ind = '\t'.repeat(depth);
    if (n.values) {
        out.push(`${ind}<${n.tag} values="${n.values}">${encode(n.name)}</${n.tag}>`);
    } else if (n.children.length) {
        out.push(`${ind}<${n.tag}>${encode(n.name)}`);
        for (const c of n.children) writeNode(out, c, depth + 1);
        out.push(`${ind}</${n.tag}>`);
    } else {
        out.push(`${ind}<${n.tag}>${encode(n.name)}</${n.tag}>`);
    }
}

export function themeText(space, name, children)
{
    const out = ['<?xml version="1.0"?>',
                 `<?xml-stylesheet type="text/css" href="${SPACES[space].css}"?>`,
                 `<theme>${name}`];
    for (const c of children) writeNode(out, c, 1);
    out.push('</theme>');
    return out.join(CRLF) + CRLF;
}

export function indexText(space, names)
{
    const out = [`<${space}>`];
    for (const n of names) out.push(`\t<theme>${n}</theme>`);
    out.push(`</${space}>`);
    return out.join(CRLF) + CRLF;
}

// Strict reader of what themeText writes: returns { name, children } or throws with the line.
export function parseTheme(space, text, fileLabel)
{
    const spec = SPACES[space];
    const fail = (i, why) => { throw new Error(`${fileLabel}:${i + 1}: ${why}`); };
    if (!text.endsWith(CRLF)) fail(0, 'file does not end with CR LF');
    const body = text.slice(0, -2);
    if (/\r(?!\n)|(?<!\r)\n/.test(body)) fail(0, 'line ends other than CR LF');
    if (/[^\t\r\n\x20-\x7e]/.test(body)) fail(0, 'byte outside printable ASCII, tab, CR, LF');
    const lines = body.split(CRLF);
    if (lines[0] !== '<?xml version="1.0"?>') fail(0, 'first header line');
    if (lines[1] !== `<?xml-stylesheet type="text/css" href="${spec.css}"?>`) fail(1, 'style sheet header line');
    const m = /^<theme>(.*)$/.exec(lines[2] ?? '');
    if (!m) fail(2, 'theme line');
    if (lines[lines.length - 1] !== '</theme>') fail(lines.length - 1, 'closing theme line');
    const root = { name: m[1], children: [] };
    const stack = [root];
    const text_ = /^(?:[^"&<>]|&(?:quot|amp|lt|gt);)*$/;
    for (let i = 3; i < lines.length - 1; i++) {
        const line = lines[i];
        const depth = /^\t*/.exec(line)[0].length;
        const rest = line.slice(depth);
        if (depth !== stack.length) {
            if (!(depth === stack.length - 1 && rest.startsWith('</'))) fail(i, `indentation ${depth}, expected ${stack.length}`);
        }
        let r;
        if ((r = /^<([a-z]+)( values="([^"]*)")?>(.*)<\/([a-z]+)>$/.exec(rest))) {
            const [, tag, attr, values, t, close] = r;
            if (tag !== close) fail(i, `closing tag ${close} for ${tag}`);
            if (!spec.elements.includes(tag)) fail(i, `element ${tag} not allowed here`);
            if (attr !== undefined && !spec.links) fail(i, 'values attribute in a selector theme');
            if (attr !== undefined && !/^[A-Za-z0-9_.-]+$/.test(values)) fail(i, `bad set name "${values}"`);
            if (!text_.test(t)) fail(i, 'element text not entity-encoded');
            stack[stack.length - 1].children.push({ tag, name: decode(t), values: values ?? '', children: [], line: i + 1 });
        } else if ((r = /^<([a-z]+)>(.*)$/.exec(rest)) && !rest.includes('</')) {
            const [, tag, t] = r;
            if (!spec.elements.includes(tag)) fail(i, `element ${tag} not allowed here`);
            if (!text_.test(t)) fail(i, 'element text not entity-encoded');
            const n = { tag, name: decode(t), values: '', children: [], line: i + 1 };
            stack[stack.length - 1].children.push(n);
            stack.push(n);
        } else if ((r = /^<\/([a-z]+)>$/.exec(rest))) {
            if (depth !== stack.length - 1 || stack.length < 2) fail(i, 'closing tag at the wrong indentation');
            const open = stack.pop();
            if (open.tag !== r[1]) fail(i, `closing ${r[1]} for ${open.tag}`);
            if (!open.children.length) fail(i, `${open.tag} written open but without children`);
        } else {
            fail(i, 'not an element line');
        }
    }
    if (stack.length !== 1) fail(lines.length - 1, 'unclosed element');
    return root;
}

export function parseIndex(space, text, fileLabel)
{
    const fail = (i, why) => { throw new Error(`${fileLabel}:${i + 1}: ${why}`); };
    if (!text.endsWith(CRLF)) fail(0, 'file does not end with CR LF');
    const body = text.slice(0, -2);
    if (/\r(?!\n)|(?<!\r)\n/.test(body)) fail(0, 'line ends other than CR LF');
    const lines = body.split(CRLF);
    if (lines[0] !== `<${space}>`) fail(0, 'opening root tag');
    if (lines[lines.length - 1] !== `</${space}>`) fail(lines.length - 1, 'closing root tag');
    const names = [];
    for (let i = 1; i < lines.length - 1; i++) {
        const r = /^\t<theme>([^<>&"]+)<\/theme>$/.exec(lines[i]);
        if (!r) fail(i, 'theme line');
        if (r[1] !== r[1].trim()) fail(i, 'blanks around a theme name');
        names.push(r[1]);
    }
    return names;
}
