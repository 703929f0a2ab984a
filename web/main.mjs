// The page: its parts made and joined, and the ways an input comes in.
import {copy_output} from './page/copy.mjs';
import {make_explain_view} from './why/explain_view.mjs';
import {drop_contents, entries_of_drop, entries_of_list, holds_folder} from './files/choice.mjs';
import {make_files_view} from './files/view.mjs';
import {make_hand_over} from './page/hand_over.mjs';
import {make_workers} from './page/jobs.mjs';
import {start_run} from './page/run.mjs';
import {make_soon} from './page/schedule.mjs';
import {make_status} from './page/status.mjs';
import {make_virtual_list} from './page/virtual_list.mjs';

const by_id = (id) => document.getElementById(id);
const status = make_status(by_id('status'), by_id('announcer'));

// Whatever goes wrong is said on the page, not only in the console.
function trouble(error)
{
    status.error('Something went wrong in this page: ' + (error && error.message || error) +
                 '. Reload the page and try again.');
}
addEventListener('error', (event) => trouble(event.error || event.message));
addEventListener('unhandledrejection', (event) => trouble(event.reason));
// The page's own policy forbids what the page never does; a breach is a fault.
addEventListener('securitypolicyviolation', (event) =>
    console.error('Content-Security-Policy violated: ' + event.violatedDirective + ' ' + event.blockedURI));

// Said as soon as the page opens, before anyone chooses a file.
function cannot_run(reason)
{
    console.warn('cfacts cannot start in this browser: ' + reason);
    status.error('This browser cannot run cfacts: it needs WebAssembly, which this browser lacks, has ' +
                 'turned off, or cannot compile. It runs in current Chrome, Edge, Firefox and Safari, ' +
                 'and in Safari from version 16.');
}

const copy = by_id('copy');
const hand_over = make_hand_over({
    download: by_id('download'), report: by_id('download-report'), save: by_id('save'),
    note: by_id('download-note'), status,
});
const parts = {
    status, hand_over, copy, cannot_run,
    workers: make_workers(by_id('worker-source').textContent, cannot_run),
    progress: by_id('progress'),
    report: by_id('report'),
    echo_list: make_virtual_list(by_id('echo'), by_id('echo-space'), by_id('echo-rows')),
    read_list: make_virtual_list(by_id('read'), by_id('read-space'), by_id('read-rows')),
    explanation: make_explain_view({
        section: by_id('why'), heading: by_id('why-heading'), body: by_id('why-body'),
        report: by_id('report'), note: by_id('why-note'), status,
    }),
    soon: make_soon(trouble),
};

let current = null;  // the run whose output is shown

// Where a row of the table of files was chosen, the way back to it, beside
// its output and below its explanation.
const back_buttons = [by_id('back-to-row'), by_id('why-back-to-row')];
let row_shown = null;

function check(input, what, note, row = null)
{
    current?.stop();
    row_shown = row;
    for (const button of back_buttons) {
        button.hidden = !row;
        button.textContent = row ? 'Back to ' + row.path + ' in the table of files' : '';
    }
    current = start_run(parts, input, what, note);
    // A row's output is far below its table: the focus goes there, with the way back.
    if (row)
        back_buttons[0].focus();
}

copy.addEventListener('click', () => copy_output(current, status, hand_over.advice));

// The choice is cleared once taken, so that choosing the same file again,
// edited or not, checks it again.
const file_input = by_id('file');
file_input.addEventListener('change', () => {
    const file = file_input.files[0];
    if (!file)
        return;
    file_input.value = '';
    check(file, file.name);
});

// Many files: each row chosen is shown as that file alone.
const files_worker_url = URL.createObjectURL(new Blob([by_id('worker-source').textContent], {type: 'text/javascript'}));
const files_view = make_files_view({
    el: {
        section: by_id('many'), note: by_id('many-note'), check: by_id('many-check'), every: by_id('many-every'),
        stop: by_id('many-stop'), status: by_id('many-status'), progress: by_id('many-progress'),
        csv: by_id('table-csv'), json: by_id('table-json'), outputs: by_id('table-outputs'),
        outputs_status: by_id('outputs-status'), region: by_id('many-region'),
        head: by_id('many-head'), body: by_id('many-body'), shown: by_id('many-shown'), pages: by_id('many-pages'),
        previous: by_id('many-previous'), next: by_id('many-next'),
        folder: by_id('many-folder'), folder_name: by_id('many-folder-name'),
        summary_box: by_id('many-summary'), summary_intro: by_id('many-summary-intro'), summary: by_id('many-counts'),
        filtered: by_id('many-filtered'), filtered_text: by_id('many-filtered-text'), unfilter: by_id('many-unfilter'),
        legend_box: by_id('many-legend-box'), legend: by_id('many-legend'), below_zero: by_id('many-below-zero'),
    },
    status,
    make_worker: () => new Worker(files_worker_url, {name: 'cfacts-files'}),
    at_once: Math.min(8, navigator.hardwareConcurrency || 2),
    choose: (row) => check(row.file, row.path, undefined, row),
});
for (const button of back_buttons)
    button.addEventListener('click', () => row_shown && files_view.show_row(row_shown));
for (const id of ['files', 'folder']) {
    const input = by_id(id);
    input.addEventListener('change', () => {
        const entries = entries_of_list(input.files);
        input.value = '';
        if (entries.length)
            files_view.offer(entries);
    });
}

const text_input = by_id('text');
by_id('check-text').addEventListener('click', () => check(new Blob([text_input.value]), 'the text'));

// Files dropped anywhere are taken; anything else dragged, such as text
// onto the text area, is left to the browser.
const carries_files = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
document.addEventListener('dragover', (event) => {
    if (!carries_files(event))
        return;
    event.preventDefault();
    document.body.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget)
        document.body.classList.remove('dragging');
});
document.addEventListener('drop', (event) => {
    document.body.classList.remove('dragging');
    // Text dropped on the text area goes into it.
    if (event.target === text_input && !carries_files(event))
        return;
    event.preventDefault();
    const contents = drop_contents(event.dataTransfer.items);
    const files = event.dataTransfer.files;
    // Several files, or a folder, make a table.
    if (files.length > 1 || holds_folder(contents)) {
        entries_of_drop(contents, files).then(({entries, partial}) => files_view.offer(entries, partial), (error) =>
            status.error('What was dropped cannot be read: ' + (error && error.message || error) + '.'));
        return;
    }
    if (!files.length) {
        status.error('What was dropped is not a file.');
        return;
    }
    check(files[0], files[0].name);
});
